// varnok-dump FILE.xlsx: loads a workbook exactly as the viewer does and prints the
// model as JSON. Exit status 0 when loaded, 1 when the load failed, 2 on bad usage.

#include <cstdio>
#include <string>

#include "e_utility.h"
#include "model_json.h"
#include "xlsx_interface.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnok-dump FILE.xlsx\n");
        return 2;
    }
    XLSXReader reader;
    reader.PopulateColors();
    bool loaded = reader.ReadColumnNames(argv[1]);
    std::string json = ModelToJson(reader, Elog::Log()->GetLog());
    std::fwrite(json.data(), 1, json.size(), stdout);
    return loaded ? 0 : 1;
}
