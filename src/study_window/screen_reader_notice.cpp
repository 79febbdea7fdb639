#include "study_window/screen_reader_notice.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>

namespace trasvelo::study {

namespace {

// The words of one announcement.
class NoticeWords : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;
};

// Their accessible side: a notification named by its words.
class NoticeInterface : public QAccessibleWidget {
  public:
    explicit NoticeInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* noticeFactory(const QString&, QObject* object) {
    if (auto* words = qobject_cast<NoticeWords*>(object))
        return new NoticeInterface(words);
    return nullptr;
}

} // namespace

ScreenReaderNotice::ScreenReaderNotice(QWidget* parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(noticeFactory);
        return true;
    }();
    (void)installed;
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
}

void ScreenReaderNotice::announce(const QString& text) {
    delete words_;
    auto* words = new NoticeWords(this);
    words->setTextFormat(Qt::PlainText);
    words->setWordWrap(true);
    QFont f = words->font();
    f.setBold(true);
    words->setFont(f);
    words->setText(text);
    layout()->addWidget(words);
    words_ = words;
    words->show();
}

QString ScreenReaderNotice::text() const {
    return words_ ? words_->text() : QString();
}

} // namespace trasvelo::study

#include "screen_reader_notice.moc"
