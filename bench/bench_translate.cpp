// What a text costs to look up: every caption of the window (labels, check
// box, menus, About box) through translate(), in English (no catalog) and
// in German (a binary search of the built-in catalog), and choosing a
// language at start, which reads and checks the whole catalog once.
#include "formlayout.h"
#include "menutexts.h"
#include "translation.h"

#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

namespace {

namespace ui = kestrane::ui;

std::vector<std::string_view> windowTexts()
{
    std::vector<std::string_view> texts;
    for (const ui::ControlLayout &layout : ui::kControls) {
        if (!layout.caption.empty())
            texts.push_back(layout.caption);
    }
    for (const ui::Menu &menu : ui::kMenus) {
        texts.push_back(menu.caption);
        for (const ui::MenuEntry &entry : menu.entries) {
            if (!entry.name.empty() && entry.caption != "-")
                texts.push_back(entry.caption);
        }
    }
    texts.push_back(ui::kAboutTitle);
    for (const ui::Credit &credit : ui::kAboutCredits)
        texts.push_back(credit.role);
    return texts;
}

void lookUp(benchmark::State &state, std::string_view language)
{
    if (!ui::useLanguage(language)) {
        state.SkipWithError("no such catalog");
        return;
    }
    const std::vector<std::string_view> texts = windowTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui::translate(texts[i]));
        i = i + 1 == texts.size() ? 0 : i + 1;
    }
    ui::useLanguage("");
}

void BM_TranslateEnglish(benchmark::State &state) { lookUp(state, ""); }
void BM_TranslateGerman(benchmark::State &state) { lookUp(state, "de"); }

void BM_ChooseGerman(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::useLanguage("de"));
    ui::useLanguage("");
}

}  // namespace

BENCHMARK(BM_TranslateEnglish);
BENCHMARK(BM_TranslateGerman);
BENCHMARK(BM_ChooseGerman);

BENCHMARK_MAIN();
