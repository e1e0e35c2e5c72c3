// The cost of one click, two answers appended, with the memo already holding
// some number of lines: it grows with the logarithm of the memo's length
// (Qt's text document is a balanced tree), not with the length.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "forms/memo_text.h"
#include "ui/U_Quillop.h"

namespace {

std::string TextOfLines(int64_t count)
{
    std::string text;
    for (int64_t i = 0; i < count; ++i)
        text += "F:61  C:16\n";
    return text;
}

void BM_ClickAtLines(benchmark::State& state)
{
    auto* form = new TForm1(Application);
    const std::string initial = TextOfLines(state.range(0));
    form->Memo1->SetText(initial);
    int64_t sinceReset = 0;
    for (auto _ : state) {
        // Keep the memo near its starting size without timing the refill.
        if (++sinceReset == 200) {
            state.PauseTiming();
            form->Memo1->SetText(initial);
            sinceReset = 0;
            state.ResumeTiming();
        }
        form->Button1->Click();
    }
    delete form;
}

// Reading every line of a memo, as a loop over Lines does: once split, each
// Count and Get is a look-up, so the loop grows with the lines, not their square.
void BM_ReadEveryLine(benchmark::State& state)
{
    auto* form = new TForm1(Application);
    form->Memo1->SetText(TextOfLines(state.range(0)));
    for (auto _ : state) {
        form->Memo1->SetText(form->Memo1->Text()); // as after an edit: split again
        size_t characters = 0;
        for (int i = 0; i < form->Memo1->Lines.Count(); ++i)
            characters += form->Memo1->Lines[i].size();
        benchmark::DoNotOptimize(characters);
    }
    state.SetComplexityN(state.range(0));
    delete form;
}

} // namespace

BENCHMARK(BM_ReadEveryLine)->Name("ReadEveryLineOfMemo1")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ClickAtLines)->Name("Button1ClickWithMemo1Lines")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // A window system is needed, not a screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    Application->Initialize();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
