#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace trasvelo::study {

// A line of the window that the screen reader says when it changes, wherever the focus is:
// the clock's warnings, the hand-in, a flag put on. Qt 6.4 has no announcement event (it
// came with Qt 6.8) and its AT-SPI bridge passes no alert on, so the words are a
// notification (AT-SPI's role "notification"), which screen readers such as Orca say when it
// comes into view. Each announce() puts a new notification in the place of the last one, so
// that the same words are said again too, and the one that goes is destroyed, not hidden: a
// screen reader that says a notification going out of view as well would say it twice.
// Sighted users read the same line.
class ScreenReaderNotice : public QWidget {
    Q_OBJECT
  public:
    explicit ScreenReaderNotice(QWidget* parent = nullptr);
    void announce(const QString& text);
    // The words last announced; "" before the first.
    QString text() const;
    // The notification on screen now (tests).
    QLabel* words() const { return words_; }

  private:
    QPointer<QLabel> words_;
};

} // namespace trasvelo::study
