/*
 * Runs both puzzle searches through the same three checks, taking each search function and its
 * expected lines from one table. The checks cover an empty target, a target that permits appending
 * alone, and a target that already holds text.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "puzzles/CoefficientPairs.h"
#include "puzzles/ReversedTemperatures.h"

namespace {

using Lines = std::vector<std::string>;

struct Puzzle {
    const char* name;
    void (*search)(TStrings&);
    Lines answers;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const Puzzle& puzzle, std::ostream* os) { *os << puzzle.name; }

const Puzzle kPuzzles[] = {
    {"ReversedTemperatures", SearchReversedTemperatures, {"F:61  C:16", "F:82  C:28"}},
    {"CoefficientPairs",
     SearchCoefficientPairs,
     {"221+779=1000 (13*17 + 41*19 = 1000)", "754+246=1000 (13*58 + 41*6 = 1000)"}},
};

// A target that fails the test on anything but an append, so a search that
// reads, peeks at or counts the lines it was given is caught.
class AppendOnlyLines : public TStrings {
public:
    int Count() const override { throw std::logic_error("a search read the line count"); }
    std::string Get(int) const override { throw std::logic_error("a search read a line"); }
    void Add(const std::string& line) override { added.push_back(line); }
    Lines added;
};

class PuzzleSearch : public testing::TestWithParam<Puzzle> {};

TEST_P(PuzzleSearch, EmptyTargetReceivesExactlyTheTwoAnswers)
{
    TStringList lines;
    GetParam().search(lines);
    EXPECT_EQ(lines.Lines(), GetParam().answers);
}

TEST_P(PuzzleSearch, OnlyAppendsOneLinePerAnswer)
{
    AppendOnlyLines lines;
    // A forbidden read throws out of the search and fails here; the next check then compares
    // whatever was appended before it.
    EXPECT_NO_THROW(GetParam().search(lines));
    EXPECT_EQ(lines.added, GetParam().answers);
}

TEST_P(PuzzleSearch, KeepsExistingLinesAndRepeatsOnEveryRun)
{
    // The blank and padded lines would expose a search that clears, trims or drops existing text,
    // and the second run one that skips answers already present.
    TStringList lines{"question", "", "  typed  "};
    GetParam().search(lines);
    GetParam().search(lines);
    const Lines& a = GetParam().answers;
    EXPECT_EQ(lines.Lines(), (Lines{"question", "", "  typed  ", a[0], a[1], a[0], a[1]}));
}

// The names become test name suffixes, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Both, PuzzleSearch, testing::ValuesIn(kPuzzles),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
