// What the Qt back end keeps for live controls and forms.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include "forms/StdCtrls.h"
#include "forms/backend.h"

struct NativeControl {
    QPointer<QWidget> widget;
};

class FormWindow;
struct NativeForm {
    QPointer<FormWindow> window;
};

QFont ToQFont(const TFont& font);
// A layout colour as the desktop shows it; system colours come from the
// application's palette.
QColor ToQColor(TColor color);
// Gives the widget the control's accessible name and description, each
// only when it changed: every setting is an event for assistive technology.
void ApplyAccessibleTexts(QWidget& widget, const TControl& control);
// Where a control's widget lives: docked controls on the window itself,
// the others on the scrolled content.
QWidget* NativeParentFor(const TForm& form, const TControl& control);
// The form's window, or nullptr once it is gone.
QWidget* FormWidget(const TForm& form);

namespace backend {
// The primary screen less its task bars, where a window is placed.
TRect WorkArea();
} // namespace backend
