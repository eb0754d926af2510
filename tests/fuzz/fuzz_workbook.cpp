// libFuzzer target over the workbook layer and the whole load. The input is used twice:
// as worksheet XML parsed directly, and as the worksheet part of an otherwise valid
// workbook that the reader loads from disk. Neither may crash, hang or half-load.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "workbook.h"
#include "phase_colors.h"
#include "run_loader.h"
#include "xlsx_writer.h"

namespace {

std::string TempPath() {
    static std::string path = "/tmp/fuzz-workbook-" + std::to_string(getpid()) + ".xlsx";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string xml(reinterpret_cast<const char*>(data), size);
    try {
        auto sheet = workbook::Sheet::Parse(xml, {"ID", "Melts Run Mode", "FC", "Temperature Step olivine {1}"});
        for (std::uint32_t r = 1; r <= std::min<std::uint32_t>(sheet->RowCount(), 8); ++r)
            for (std::uint32_t c = 1; c <= 8; ++c)
                if (const workbook::Cell* cell = sheet->Find(r, c)) (void)sheet->AsString(*cell);
    } catch (const workbook::SheetError&) {
    }

    static fixture::Model reader;
    static bool colours = false;
    if (!colours) {
        colours = true;
    }
    auto parts = xlsxw::BuildParts({{1, {xlsxw::Str(1, "ID")}}});
    for (auto& part : parts)
        if (part.name == "xl/worksheets/sheet1.xml") part.data = xml;
    if (!xlsxw::WriteZip(TempPath(), parts)) return 0;
    bool loaded = reader.Load(TempPath());
    if (loaded != reader.run.Loaded()) __builtin_trap();
    if (!loaded && (!reader.run.steps.empty() || reader.run.initial_wallrock)) __builtin_trap();
    if (loaded) {
        std::int32_t expected = 1;
        for (const auto& [number, state] : reader.run.steps)
            if (number != expected++ || state.step != number || !state.raw_cells.empty()) __builtin_trap();
    }
    return 0;
}
