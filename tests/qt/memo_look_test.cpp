// How a memo looks: its lines stand one text height apart, as the layout
// was made for, so each memo shows the lines it was designed to show; and
// it has the sunken three-dimensional border of the classic edit box.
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

using MemoLook = MainWindowFixture;

TEST_F(MemoLook, LinesStepByTheMeasuredTextHeight)
{
    const int pitch = backend::MeasureTextHeight(form->Memo2->Font());
    const std::vector<int> tops = LineTops(*form->Memo2);
    ASSERT_GE(tops.size(), 6u);
    for (size_t i = 1; i < tops.size(); ++i)
        EXPECT_EQ(tops[i] - tops[i - 1], pitch) << "between lines " << i - 1 << " and " << i;
}

// Memo1 and Memo2 were made to hold their question and both answers, the
// caret's empty line included, without scrolling.
TEST_F(MemoLook, EachPuzzleStillShowsItsQuestionAfterTheAnswers)
{
    driver::Click(*form->Button1);
    driver::Click(*form->Button2);
    for (TMemo* memo : {form->Memo1, form->Memo2}) {
        QPlainTextEdit* edit = EditOf(*memo);
        EXPECT_EQ(edit->verticalScrollBar()->value(), 0) << memo->Name;
        EXPECT_GE(edit->cursorRect(QTextCursor(edit->document()->begin())).top(), 0) << memo->Name;
        EXPECT_LE(edit->cursorRect().bottom(), edit->viewport()->height()) << memo->Name;
    }
}

// Text that wraps keeps the same pitch inside its paragraph.
TEST_F(MemoLook, WrappedLinesKeepThePitch)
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

// Dark above and left, light below and right, two pixels deep.
TEST_F(MemoLook, EachMemoHasASunkenBorder)
{
    for (TMemo* memo : {form->Memo1, form->Memo2, form->Memo3}) {
        const QImage image = memo->Native()->widget->grab().toImage();
        const int w = image.width(), h = image.height();
        for (int depth = 0; depth < 2; ++depth) {
            const int top = qGray(image.pixel(w / 2, depth)), left = qGray(image.pixel(depth, h / 2));
            const int bottom = qGray(image.pixel(w / 2, h - 1 - depth)), right = qGray(image.pixel(w - 1 - depth, h / 2));
            EXPECT_LT(top, bottom) << memo->Name << " at depth " << depth;
            EXPECT_LT(left, right) << memo->Name << " at depth " << depth;
        }
    }
}

} // namespace
