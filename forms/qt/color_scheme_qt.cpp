#include "forms/qt/color_scheme_qt.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QPalette>

#include <algorithm>
#include <iterator>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
constexpr uint kPreferDark = 1; // 0 is no preference, 2 prefers light

// Read wraps the value in a second variant, ReadOne in one.
QVariant Unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// Dark as GNOME's own dark style: light grey text on dark grey, the
// selection and links in its blues.
QPalette DarkPalette()
{
    QPalette p(QColor(0x35, 0x35, 0x35));
    const QColor text(0xee, 0xee, 0xec), dimmed(0x91, 0x91, 0x91);
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    p.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Active, role, text);
        p.setColor(QPalette::Inactive, role, text);
        p.setColor(QPalette::Disabled, role, dimmed);
    }
    p.setColor(QPalette::PlaceholderText, dimmed);
    p.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x78, 0xae, 0xed));
    p.setColor(QPalette::LinkVisited, QColor(0xdc, 0x8a, 0xdd));
    p.setColor(QPalette::ToolTipBase, QColor(0x2d, 0x2d, 0x2d));
    p.setColor(QPalette::ToolTipText, text);
    return p;
}

// Applies the preference now and whenever the portal reports a change.
class ColorSchemeFollower : public QObject {
    Q_OBJECT
public:
    ColorSchemeFollower() : QObject(QCoreApplication::instance()), light_(QApplication::palette()) {}

    void Apply(uint scheme)
    {
        const bool dark = scheme == kPreferDark;
        if (dark == dark_)
            return;
        dark_ = dark;
        QApplication::setPalette(dark ? DarkPalette() : light_);
    }

    // Asks the portal once. A running portal answers within a millisecond;
    // one the bus has to start first takes a third of a second or more, and
    // sends no SettingChanged for a setting that did not change: the window
    // opens meanwhile, and takes the answer whenever it comes. Read is in
    // every version of the interface (Debian 12's portal is version 1,
    // without ReadOne), its value in a variant in the reply's variant.
    void Ask(const QDBusConnection& bus)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
        call << kNamespace << kKey;
        // A portal the bus cannot start still answers, with an error, within
        // D-Bus's own activation timeout.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
            const QDBusMessage reply = answer->reply();
            answer->deleteLater();
            // A change reported meanwhile is newer than this answer.
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() && !changed_) {
                bool isNumber = false;
                const uint scheme = Unwrapped(reply.arguments().constFirst()).toUInt(&isNumber);
                if (isNumber)
                    Apply(scheme);
            }
        });
    }

public slots:
    // The signal's namespace, key and value, in the message.
    void SettingChanged(const QDBusMessage& message)
    {
        const QVariantList arguments = message.arguments();
        if (arguments.size() == 3 && arguments[0].toString() == kNamespace && arguments[1].toString() == kKey) {
            changed_ = true;
            Apply(Unwrapped(arguments[2]).toUInt());
        }
    }

private:
    const QPalette light_;
    bool dark_ = false;
    bool changed_ = false;
};

// The desktop as Qt names it when it picks a theme (its generic Unix
// services): XDG_CURRENT_DESKTOP, else the older variables a session sets.
QList<QByteArray> DesktopNames()
{
    if (const QByteArray current = qgetenv("XDG_CURRENT_DESKTOP"); !current.isEmpty())
        return current.toUpper().split(':');
    if (!qEnvironmentVariableIsEmpty("KDE_FULL_SESSION"))
        return {"KDE"};
    if (!qEnvironmentVariableIsEmpty("GNOME_DESKTOP_SESSION_ID"))
        return {"GNOME"};
    QByteArray session = qgetenv("DESKTOP_SESSION");
    session = session.mid(session.lastIndexOf('/') + 1); // a session file's path, or its name
    if (session == "gnome")
        return {"GNOME"};
    if (session == "xfce")
        return {"XFCE"};
    return {};
}

} // namespace

bool SetsTheDesktopThemeAside()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME"))
        return false;
    static const QByteArray gtkDesktops[] = {"GNOME", "X-CINNAMON", "UNITY", "MATE", "XFCE", "LXDE"};
    for (const QByteArray& name : DesktopNames())
        if (std::find(std::begin(gtkDesktops), std::end(gtkDesktops), name) != std::end(gtkDesktops))
            return true;
    return false;
}

void FollowPortalColorScheme()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    auto* follower = new ColorSchemeFollower;
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), follower,
                SLOT(SettingChanged(QDBusMessage)));
    follower->Ask(bus);
}

#include "color_scheme_qt.moc"
