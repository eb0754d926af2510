// Hostile text through the vector writers: bytes that are not UTF-8, surrogates,
// noncharacters, control characters and markup. Every SVG parses as XML with the text
// cleaned as expected, and every PDF is written.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <fstream>
#include <string>

#include "figure.h"
#include "fixture.h"
#include "utf8_text.h"
#include "vector_writer.h"

TEST(VectorText, HostileTextsGiveFilesThatParse) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::string text, expected;  // as written, as read back from the SVG
    } cases[] = {
        {"an invalid byte", "quartz\xff {1}", "quartz" + fffd + " {1}"},
        {"a surrogate's bytes", "a\xed\xa0\x80z", "a" + fffd + fffd + fffd + "z"},
        {"U+FFFE and U+FFFF", "ol\xef\xbf\xbeivine\xef\xbf\xbf", "olivine"},
        {"a control character", "sp\x01inel", "spinel"},
        {"markup", "]]> <b>&amp;\"", "]]> <b>&amp;\""},
        {"a cut sequence", "melt \xe2\x82", "melt " + fffd + fffd},
        {"fine UTF-8", "T = 703.67\xC2\xB0" "C", "T = 703.67\xC2\xB0" "C"},
    };
    fixture::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Figure figure;
        figure.width = 200;
        figure.height = 100;
        FigureShape& text = figure.Add(FigureShape::Text, 10, 10, 0, 0, glm::vec4(0, 0, 0, 1), 20);
        text.ascent = 16;
        text.text = c.text;
        figure.title = "title " + c.text;  // the file's title takes the same text
        std::string why;
        ASSERT_TRUE(WriteFigure(dir.File("f.svg"), figure, VectorFormat::Svg, &why)) << why;
        pugi::xml_document svg;
        const pugi::xml_parse_result parsed = svg.load_file(dir.File("f.svg").c_str());
        ASSERT_TRUE(parsed) << parsed.description();
        EXPECT_EQ(std::string(svg.select_node("//text").node().child_value()), c.expected);
        EXPECT_EQ(std::string(svg.select_node("/svg/title").node().child_value()), "title " + c.expected);
        ASSERT_TRUE(WriteFigure(dir.File("f.pdf"), figure, VectorFormat::Pdf, &why)) << why;
        std::ifstream pdf(dir.File("f.pdf"), std::ios::binary);
        std::string head(5, '\0');
        pdf.read(&head[0], 5);
        EXPECT_EQ(head, "%PDF-");
    }
    EXPECT_EQ(ValidUtf8("a\xef\xbf\xbe", false), "a\xef\xbf\xbe") << "JSON keeps noncharacters";
}
