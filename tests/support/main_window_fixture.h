// A fresh main window for each test, shown and active as at start-up.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/window_driver.h"
#include "ui/U_Quillop.h"

class MainWindowFixture : public testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm1(Application);
        driver::ShowAndActivate(*form);
    }
    void TearDown() override { delete form; }

    TForm1* form = nullptr;
};
