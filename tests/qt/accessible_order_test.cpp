// The order in which a screen reader meets the window's controls: as they
// stand, top to bottom and then left to right, whatever the tab order.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>

#include <string>
#include <vector>

#include "forms/backend.h"
#include "tests/support/main_window_fixture.h"

namespace {

// The controls' names in the order of a walk through the accessible tree,
// each object before its children.
void CollectControls(QAccessibleInterface* node, const TForm& form, std::vector<std::string>& names)
{
    if (!node)
        return;
    if (QObject* object = node->object())
        for (const TControl* control : form.Controls())
            if (object->objectName().toStdString() == control->Name && object->isWidgetType())
                names.push_back(control->Name);
    for (int i = 0; i < node->childCount(); ++i)
        CollectControls(node->child(i), form, names);
}

using AccessibleOrder = MainWindowFixture;

TEST_F(AccessibleOrder, IsTheVisualOrder)
{
    auto* window = reinterpret_cast<QWidget*>(backend::FormHandle(*form));
    std::vector<std::string> names;
    CollectControls(QAccessible::queryAccessibleInterface(window), *form, names);
    const std::vector<std::string> visual = {"Memo3", "Button1", "Memo1", "Button2", "Memo2", "StaticText1"};
    EXPECT_EQ(names, visual);
}

} // namespace
