#include "forms/qt/color_scheme_qt.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPalette>

#include <optional>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
// A running portal answers within a millisecond. One the bus has to start
// first may take seconds: the window then opens in the light colours and
// turns dark when the portal reports a change.
constexpr int kReplyTimeoutMs = 250;
constexpr uint kPreferDark = 1; // 0 is no preference, 2 prefers light

// Read wraps the value in a second variant, ReadOne in one.
QVariant Unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<uint> ReadColorScheme(const QDBusConnection& bus)
{
    // ReadOne is version 2 of the interface; Read is in every version.
    for (const QString& method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        call << kNamespace << kKey;
        const QDBusMessage reply = bus.call(call, QDBus::Block, kReplyTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            bool isNumber = false;
            const uint scheme = Unwrapped(reply.arguments().constFirst()).toUInt(&isNumber);
            return isNumber ? std::optional<uint>(scheme) : std::nullopt;
        }
        // No portal, no such setting, or no answer in time: asking again
        // would not change that.
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            return std::nullopt;
    }
    return std::nullopt;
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

public slots:
    // The signal's namespace, key and value, in the message.
    void SettingChanged(const QDBusMessage& message)
    {
        const QVariantList arguments = message.arguments();
        if (arguments.size() == 3 && arguments[0].toString() == kNamespace && arguments[1].toString() == kKey)
            Apply(Unwrapped(arguments[2]).toUInt());
    }

private:
    const QPalette light_;
    bool dark_ = false;
};

} // namespace

void FollowPortalColorScheme()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    auto* follower = new ColorSchemeFollower;
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), follower,
                SLOT(SettingChanged(QDBusMessage)));
    if (const std::optional<uint> scheme = ReadColorScheme(bus))
        follower->Apply(*scheme);
}

#include "color_scheme_qt.moc"
