// Workbook container: the zip archive, the package relationships that lead from the
// workbook part to a named worksheet, and the shared-string table.

#include <zip.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <pugixml.hpp>

#include "workbook.h"

namespace workbook {

namespace {

std::string_view LocalName(const char* qname) {
    std::string_view s(qname);
    auto colon = s.find(':');
    return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Folder of a part name, with its trailing '/': "xl/workbook.xml" -> "xl/".
std::string Folder(const std::string& part) {
    auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string FileName(const std::string& part) {
    auto slash = part.rfind('/');
    return slash == std::string::npos ? part : part.substr(slash + 1);
}

// Resolves a relationship target against the folder of its source part. Targets may
// be absolute ("/xl/worksheets/sheet1.xml") or relative ("worksheets/../sheet1.xml").
std::string ResolveTarget(const std::string& base_folder, std::string_view target) {
    std::string joined = (!target.empty() && target[0] == '/') ? std::string(target.substr(1))
                                                               : base_folder + std::string(target);
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= joined.size()) {
        auto slash = joined.find('/', start);
        if (slash == std::string::npos) slash = joined.size();
        std::string seg = joined.substr(start, slash - start);
        if (seg == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!seg.empty() && seg != ".") {
            segments.push_back(seg);
        }
        start = slash + 1;
    }
    std::string out;
    for (const auto& seg : segments) {
        if (!out.empty()) out += '/';
        out += seg;
    }
    return out;
}

pugi::xml_node FirstChild(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && LocalName(child.name()) == local) return child;
    return {};
}

std::string MiB(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Parses a part in place. A tree node costs far more than the few bytes of its tag, so
// the tree's size is bounded from the count of tags and attributes before parsing.
void ParseXml(pugi::xml_document& doc, char* bytes, std::size_t size, const std::string& part,
              std::uint64_t tree_limit) {
    std::string_view body = xml::Prepare(std::string_view(bytes, size));
    constexpr std::uint64_t kNodeBytes = 64, kAttributeBytes = 48;
    const std::uint64_t tree = static_cast<std::uint64_t>(std::count(body.begin(), body.end(), '<')) * kNodeBytes +
                               static_cast<std::uint64_t>(std::count(body.begin(), body.end(), '=')) * kAttributeBytes;
    if (tree > tree_limit)
        throw SheetError("workbook part " + part + " has too many elements to read within " + MiB(tree_limit));
    auto result = doc.load_buffer_inplace(const_cast<char*>(body.data()), body.size(),
                                          pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    if (!result) throw SheetError("malformed XML in " + part + ": " + result.description());
}

struct Relationship {
    std::string id, type, target;
};

// Text of a shared string: the runs of one item joined, phonetic runs left out. Walked
// with a stack of its own: runs may nest as deep as a hostile file likes.
void CollectText(pugi::xml_node item, std::string& out) {
    std::vector<pugi::xml_node> next{item.first_child()};
    while (!next.empty()) {
        pugi::xml_node child = next.back();
        if (!child) {
            next.pop_back();
            continue;
        }
        next.back() = child.next_sibling();
        if (child.type() != pugi::node_element) continue;
        std::string_view name = LocalName(child.name());
        if (name == "t") {
            for (pugi::xml_node text = child.first_child(); text; text = text.next_sibling())
                if (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata) out += text.value();
        } else if (name == "r") {
            next.push_back(child.first_child());
        }
    }
}

}  // namespace

struct Document::Impl {
    Limits limits;
    zip_t* archive = nullptr;

    std::vector<Relationship> ReadRelationships(const std::string& rels_part, Document& doc) {
        std::vector<Relationship> rels;
        if (!doc.HasPart(rels_part)) return rels;
        std::size_t size = 0;
        std::unique_ptr<char[]> bytes = doc.ReadPartBytes(rels_part, size);
        pugi::xml_document xml;
        ParseXml(xml, bytes.get(), size, rels_part, limits.tree_bytes);
        pugi::xml_node root = xml.document_element();
        for (pugi::xml_node rel = root.first_child(); rel; rel = rel.next_sibling()) {
            if (rel.type() != pugi::node_element || LocalName(rel.name()) != "Relationship") continue;
            if (std::string_view(rel.attribute("TargetMode").value()) == "External") continue;
            rels.push_back({rel.attribute("Id").value(), rel.attribute("Type").value(),
                            rel.attribute("Target").value()});
        }
        return rels;
    }
};

Document::Document(Limits limits) : impl(std::make_unique<Impl>()) { impl->limits = limits; }

Document::~Document() { Close(); }

void Document::Open(const std::string& path) {
    Close();
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        std::string what = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        // A workbook begins with a zip entry's header and ends with the archive's
        // directory: one that begins so but has no end was cut short (a copy or a save
        // that stopped), not some other kind of file.
        if (error == ZIP_ER_NOZIP || error == ZIP_ER_INCONS) {
            char start[4] = {};
            std::ifstream file(path, std::ios::binary);
            if (file.read(start, 4) && std::memcmp(start, "PK\x03\x04", 4) == 0)
                what = "it is cut short: it begins as a workbook but its end is missing";
        }
        throw OpenError(what);
    }
    impl->archive = archive;
}

void Document::Close() {
    if (impl && impl->archive) {
        zip_discard(impl->archive);
        impl->archive = nullptr;
    }
}

bool Document::IsOpen() const { return impl->archive != nullptr; }

namespace {
zip_int64_t Locate(zip_t* archive, const std::string& name) {
    zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_ENC_GUESS);
    // Part names are case-insensitive in a package.
    if (index < 0) index = zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    return index;
}
}  // namespace

bool Document::HasPart(const std::string& name) {
    if (!impl->archive) return false;
    return Locate(impl->archive, name) >= 0;
}

std::string Document::ReadPart(const std::string& name) {
    std::size_t size = 0;
    std::unique_ptr<char[]> bytes = ReadPartBytes(name, size);
    return std::string(bytes.get(), size);
}

std::unique_ptr<char[]> Document::ReadPartBytes(const std::string& name, std::size_t& size) {
    if (!impl->archive) throw SheetError("workbook is not open");
    zip_int64_t index = Locate(impl->archive, name);
    if (index < 0) throw SheetError("workbook part " + name + " is missing");
    zip_file_t* file = zip_fopen_index(impl->archive, static_cast<zip_uint64_t>(index), 0);
    if (!file) throw SheetError("cannot read workbook part " + name + ": " + zip_strerror(impl->archive));

    // The size in the zip header is only a hint for the first allocation: the limit is
    // checked on the bytes actually inflated. The buffer is left uninitialised, since
    // inflating fills it.
    // Pages of the buffer that inflating never reaches cost nothing, so trusting the
    // header for the first allocation saves the copies of growing in all honest files.
    const std::uint64_t limit = impl->limits.part_bytes;
    zip_stat_t st;
    std::uint64_t capacity = 1 << 16;
    if (zip_stat_index(impl->archive, static_cast<zip_uint64_t>(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
        capacity = std::min<std::uint64_t>(std::max<std::uint64_t>(st.size + 1, 4096), limit + 1);
    std::unique_ptr<char[]> out(new char[capacity]);
    std::uint64_t total = 0;
    auto fail = [&](const std::string& what) {
        zip_fclose(file);
        throw SheetError(what);
    };
    for (;;) {
        if (total == capacity) {
            std::uint64_t grown = std::min<std::uint64_t>(capacity * 2, limit + 1);
            if (grown <= capacity)
                fail("workbook part " + name + " is larger than " + MiB(limit));
            std::unique_ptr<char[]> bigger(new char[grown]);
            std::memcpy(bigger.get(), out.get(), total);
            out = std::move(bigger);
            capacity = grown;
        }
        zip_int64_t n = zip_fread(file, out.get() + total, capacity - total);
        if (n < 0) fail("cannot inflate workbook part " + name + ": " + zip_file_strerror(file));
        if (n == 0) break;
        total += static_cast<std::uint64_t>(n);
        if (total > limit) fail("workbook part " + name + " is larger than " + MiB(limit));
    }
    zip_fclose(file);
    size = static_cast<std::size_t>(total);
    return out;
}

namespace {

// A part larger than its zip header says (a damaged or hostile file).
struct PartOverflow : std::exception {};

// A part inflated by a thread of its own into a buffer sized from the zip header, while
// the caller scans what is there. A part that outgrows the buffer stops it with
// PartOverflow: the caller then reads it the plain way.
class InflatingPart : public Sheet::GrowingText {
public:
    // Takes the open part over: it is closed however this ends.
    InflatingPart(std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f, std::size_t size, std::uint64_t most,
                  std::string part)
        : file(std::move(f)), capacity(size), limit(most), name(std::move(part)), buffer(new char[size]) {
        worker = std::thread([this] { Work(); });
    }
    ~InflatingPart() override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        worker.join();
    }
    InflatingPart(const InflatingPart&) = delete;
    InflatingPart& operator=(const InflatingPart&) = delete;

    std::string_view Wait(std::size_t seen, bool& whole) override {
        std::unique_lock<std::mutex> lock(mutex);
        more.wait(lock, [&] { return total > seen || done || failed || overflow; });
        if (failed) throw SheetError(error);
        if (overflow) throw PartOverflow();
        whole = done;
        return std::string_view(buffer.get(), total);
    }

private:
    void Work() {
        // Chunks small enough that the scan follows closely.
        constexpr std::size_t kChunk = 1 << 18;
        std::size_t filled = 0;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stop) return;
            }
            zip_int64_t n = 0;
            bool beyond = false;
            if (filled < capacity) {
                n = zip_fread(file.get(), buffer.get() + filled, std::min(kChunk, capacity - filled));
            } else {
                char probe = 0;
                n = zip_fread(file.get(), &probe, 1);
                beyond = n > 0;
            }
            std::lock_guard<std::mutex> lock(mutex);
            if (n < 0) {
                failed = true;
                error = "cannot inflate workbook part " + name + ": " + zip_file_strerror(file.get());
            } else if (beyond) {
                overflow = true;
            } else if (n == 0) {
                done = true;
            } else {
                filled += static_cast<std::size_t>(n);
                total = filled;
                if (total > limit) {
                    failed = true;
                    error = "workbook part " + name + " is larger than " + MiB(limit);
                }
            }
            more.notify_all();
            if (failed || overflow || done) return;
        }
    }

    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file;
    std::size_t capacity;
    std::uint64_t limit;
    std::string name;
    std::unique_ptr<char[]> buffer;
    std::mutex mutex;
    std::condition_variable more;
    std::size_t total = 0;
    bool done = false, failed = false, overflow = false, stop = false;
    std::string error;
    std::thread worker;
};

}  // namespace

std::string Document::WorkbookPart() {
    for (const auto& rel : impl->ReadRelationships("_rels/.rels", *this))
        if (EndsWith(rel.type, "/officeDocument")) return ResolveTarget("", rel.target);
    return "xl/workbook.xml";
}

std::vector<std::string> Document::SheetNames() {
    try {
        // No sheet has a name a workbook cannot hold: the search lists them all.
        Worksheet(std::string(1, '\0'));
    } catch (const MissingSheetError& e) {
        return e.sheets;
    }
    return {};
}

std::shared_ptr<Sheet> Document::Worksheet(const std::string& name) {
    if (!impl->archive) throw SheetError("workbook is not open");
    std::string part = WorkbookPart();
    std::size_t size = 0;
    std::unique_ptr<char[]> bytes = ReadPartBytes(part, size);
    pugi::xml_document xml;
    ParseXml(xml, bytes.get(), size, part, impl->limits.tree_bytes);
    pugi::xml_node root = xml.document_element();
    if (LocalName(root.name()) != "workbook") throw SheetError(part + " is not a workbook part");

    // The sheet's relationship id is the attribute "id" of the relationships namespace,
    // whatever its prefix.
    std::string rel_id;
    bool found = false;
    std::vector<std::string> names;
    pugi::xml_node sheets = FirstChild(root, "sheets");
    for (pugi::xml_node s = sheets.first_child(); s && !found; s = s.next_sibling()) {
        if (s.type() != pugi::node_element || LocalName(s.name()) != "sheet") continue;
        if (name != s.attribute("name").value()) {
            if (names.size() < 64) names.push_back(s.attribute("name").value());
            continue;
        }
        for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute()) {
            std::string_view an(a.name());
            if (an.find(':') != std::string_view::npos && LocalName(a.name()) == "id") rel_id = a.value();
        }
        found = true;
    }
    if (!found) throw MissingSheetError("no worksheet called " + name, std::move(names));
    if (rel_id.empty()) throw SheetError("worksheet " + name + " has no relationship id");

    std::string folder = Folder(part);
    auto rels = impl->ReadRelationships(folder + "_rels/" + FileName(part) + ".rels", *this);
    std::string sheet_part, strings_part;
    for (const auto& rel : rels) {
        if (rel.id == rel_id) {
            if (!EndsWith(rel.type, "/worksheet")) throw SheetError(name + " is not a worksheet");
            sheet_part = ResolveTarget(folder, rel.target);
        }
        if (EndsWith(rel.type, "/sharedStrings")) strings_part = ResolveTarget(folder, rel.target);
    }
    if (sheet_part.empty()) throw SheetError("relationship " + rel_id + " of worksheet " + name + " is missing");

    auto shared_strings = [&] {
        std::vector<std::string> shared;
        if (strings_part.empty() || !HasPart(strings_part)) return shared;
        std::size_t sst_size = 0;
        std::unique_ptr<char[]> sst_bytes = ReadPartBytes(strings_part, sst_size);
        pugi::xml_document sst;
        ParseXml(sst, sst_bytes.get(), sst_size, strings_part, impl->limits.tree_bytes);
        for (pugi::xml_node si = sst.document_element().first_child(); si; si = si.next_sibling()) {
            if (si.type() != pugi::node_element || LocalName(si.name()) != "si") continue;
            std::string text;
            CollectText(si, text);
            shared.push_back(std::move(text));
        }
        return shared;
    };
    // The sheet is scanned while a thread of its own inflates it, when its header gives
    // its size within the limit.
    const zip_int64_t index = Locate(impl->archive, sheet_part);
    zip_stat_t st;
    if (index >= 0 && zip_stat_index(impl->archive, static_cast<zip_uint64_t>(index), 0, &st) == 0 &&
        (st.valid & ZIP_STAT_SIZE) && st.size > 0 && st.size <= impl->limits.part_bytes) {
        std::vector<std::string> shared = shared_strings();
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
            zip_fopen_index(impl->archive, static_cast<zip_uint64_t>(index), 0), zip_fclose);
        if (file) {
            try {
                InflatingPart part(std::move(file), static_cast<std::size_t>(st.size), impl->limits.part_bytes,
                                   sheet_part);
                return Sheet::Parse(part, static_cast<std::size_t>(st.size), std::move(shared), impl->limits.sheet_bytes);
            } catch (const PartOverflow&) {
                // Larger than its header says: read the plain way below.
            }
        }
    }
    std::vector<std::string> shared = shared_strings();
    std::unique_ptr<char[]> sheet_bytes = ReadPartBytes(sheet_part, size);
    return Sheet::Parse(std::string_view(sheet_bytes.get(), size), std::move(shared), impl->limits.sheet_bytes);
}

}  // namespace workbook
