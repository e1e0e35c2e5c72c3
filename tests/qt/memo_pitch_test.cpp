// A memo's lines stand one text height apart, as the layout was made for,
// so each memo shows the lines it was designed to show.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include "forms/qt/qt_native.h"
#include "tests/support/main_window_fixture.h"

namespace {

QPlainTextEdit* EditOf(TMemo& memo) { return static_cast<QPlainTextEdit*>(memo.Native()->widget.data()); }

// The top of each line of the memo's text, in viewport pixels.
std::vector<int> LineTops(TMemo& memo)
{
    QPlainTextEdit* edit = EditOf(memo);
    std::vector<int> tops;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        tops.push_back(edit->cursorRect(cursor).top());
    }
    return tops;
}

using MemoPitch = MainWindowFixture;

TEST_F(MemoPitch, LinesStepByTheMeasuredTextHeight)
{
    const int pitch = backend::MeasureTextHeight(form->Memo2->Font());
    const std::vector<int> tops = LineTops(*form->Memo2);
    ASSERT_GE(tops.size(), 6u);
    for (size_t i = 1; i < tops.size(); ++i)
        EXPECT_EQ(tops[i] - tops[i - 1], pitch) << "between lines " << i - 1 << " and " << i;
}

// Memo2 was made to hold its question and both answers without scrolling.
TEST_F(MemoPitch, Memo2StillShowsItsQuestionAfterTheAnswers)
{
    driver::Click(*form->Button2);
    QPlainTextEdit* edit = EditOf(*form->Memo2);
    EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
    EXPECT_GE(edit->cursorRect(QTextCursor(edit->document()->begin())).top(), 0);
}

// Text that wraps keeps the same pitch inside its paragraph.
TEST_F(MemoPitch, WrappedLinesKeepThePitch)
{
    form->Memo1->SetText(std::string(400, 'x') + " " + std::string(400, 'y') + "\nend\n");
    driver::Flush();
    QPlainTextEdit* edit = EditOf(*form->Memo1);
    const QTextBlock first = edit->document()->begin();
    ASSERT_GT(first.layout()->lineCount(), 1);
    const int pitch = backend::MeasureTextHeight(form->Memo1->Font());
    const std::vector<int> tops = LineTops(*form->Memo1);
    EXPECT_EQ(tops[1] - tops[0], first.layout()->lineCount() * pitch);
}

} // namespace
