// A press's answers to a screen reader, on Qt 6.4, which has no call for
// announcing (one came with 6.8). What AT-SPI readers do say whatever has
// the focus is an object of the notification role being shown (Orca
// speaks "notification" and its name): the form has a few such objects,
// QObjects rather than widgets, so nothing of them is drawn, nothing of
// them takes the focus, and no walk of the window's children (flat review,
// say-all) meets them. Each announcement names one with its text and
// reports it shown.
#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QWidget>

#include "forms/qt/qt_native.h"

namespace {

class Notice : public QObject {
public:
    using QObject::QObject;
    QString text;
};

class AccessibleNotice : public QAccessibleObject {
public:
    explicit AccessibleNotice(Notice* notice) : QAccessibleObject(notice) {}

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(object()->parent()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<Notice*>(object())->text : QString();
    }
};

// Consulted before Qt's own factory (QAccessible::installFactory: the latest first).
QAccessibleInterface* AccessibleFor(const QString&, QObject* object)
{
    if (auto* notice = dynamic_cast<Notice*>(object))
        return new AccessibleNotice(notice);
    return nullptr;
}

// Taken in turn: a reader that asks for a notice's name a moment after it
// was shown still hears that notice's text when presses come fast.
constexpr int kNoticesPerForm = 4;

Notice* NextNotice(QWidget& window)
{
    // Notice has no meta-object of its own: qobject_cast would take any child.
    Notice* oldest = nullptr;
    int count = 0;
    for (QObject* child : window.children())
        if (auto* notice = dynamic_cast<Notice*>(child); notice && count++ == 0)
            oldest = notice; // children are in the order they were (re)parented
    if (count < kNoticesPerForm)
        return new Notice(&window);
    oldest->setParent(nullptr);
    oldest->setParent(&window); // now last
    return oldest;
}

} // namespace

namespace backend {

void AnnounceText(TForm& form, const std::string& text)
{
    static const bool factoryInstalled = (QAccessible::installFactory(AccessibleFor), true);
    (void)factoryInstalled;
    QWidget* window = FormWidget(form);
    if (!window || !QAccessible::isActive())
        return;
    Notice* notice = NextNotice(*window);
    notice->text = QString::fromStdString(text);
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace backend
