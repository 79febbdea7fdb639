#pragma once

#include <QPlainTextEdit>

namespace trasvelo {

// A multi-line, wrapping text box with a vertical scroll bar, as the question and answer
// boxes of the main window are.
//  - Locked means read-only: the text can still be selected, scrolled and clicked.
//  - text() gives line breaks as CR LF, the way they are stored, and each counts as two.
//  - Typing and pasting stop at maxTyped() characters, while a longer text set by the
//    program shows whole.
//  - Characters that a topic file cannot hold are refused as they are typed or pasted,
//    with a beep, so nothing typed is ever lost silently when it is saved.
class TextBox : public QPlainTextEdit {
    Q_OBJECT
  public:
    static constexpr int DefaultMaxTyped = 597;

    explicit TextBox(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    bool locked() const { return isReadOnly(); }
    void setLocked(bool locked);
    int maxTyped() const { return maxTyped_; }
    void setMaxTyped(int n) { maxTyped_ = n; }
    // Length as stored: a line break counts as two.
    int storedLength() const;

  signals:
    void clicked();

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    // What of `typed` may go in place of the selection: characters the code page holds,
    // cut where the limit is reached.
    QString admissible(const QString& typed) const;
    bool pressed_ = false;
    int maxTyped_ = DefaultMaxTyped;
};

} // namespace trasvelo
