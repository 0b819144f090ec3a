/*
 * Pins down how CXMLDocument reads, looks up and writes its own dialect of XML, down to bytes,
 * messages and line numbers. Texts to be read go through LoadedDoc, which puts them in a file of a
 * fresh folder and loads it; the writing tests set values by path and compare BuildText or the
 * saved file. One rule ties both halves together: what the writer accepts must read back the same,
 * and the rest is refused. A failed Load is either damage or a missing file, and the difference
 * decides whether Save first keeps the old file aside.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/xml_document.h"
#include "core/xml_parser.h"
#include "tests/support/temp_dir.h"

using testing_support::TempDir;

namespace {

// The header of a document that starts without a file, down to the space before the closing mark.
// A loaded document writes the version and encoding it read instead, even when both are empty.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\n";

// A document loaded from `text`, written to a file of a fresh folder.
struct LoadedDoc {
    // The order of these members matters, because they are initialised as declared: the folder
    // must exist before doc takes its path from it, and loaded comes last since its initialiser
    // writes the file and only then calls Load.
    TempDir dir;
    CXMLDocument doc;
    bool loaded;
    explicit LoadedDoc(const std::string& text, const std::string& name = "doc.xml")
        : doc(dir.WindowsPath() + name), loaded((dir.Write(name, text), doc.Load())) {}
};

std::string Deep(size_t depth) {
    std::string open, close;
    for (size_t i = 0; i < depth; ++i) {
        open += "<a>";
        close += "</a>";
    }
    return "<?xml?>\n" + open + "1" + close;
}

}  // namespace

TEST(XmlReaderTest, ErrorTable) {
    const std::string noHeader = "XML ヘッダーが存在しません。";
    const std::string badHeader = "XML ヘッダーに不正な文字列が存在します。";
    const std::string unterminated = "XML ヘッダーの終端子が存在しません。";
    const std::string badVersion = "XML バージョン定義に不正な文字列が存在します。";
    const std::string badEncoding = "XML エンコード定義に不正な文字列が存在します。";
    struct Case {
        std::string text;
        std::string message;
        unsigned line;
    };
    // Some rows look valid but are not. The header must start at the very first byte and in lower
    // case, and may not span lines. A name keeps its trailing space, so "<a >" is not closed by
    // "</a>". Comments nest, so the single end mark in the last comment row closes only the inner
    // one.
    const Case cases[] = {
        {"", noHeader, 1},
        {"<a>1</a>", noHeader, 1},
        {"\n<?xml?>", noHeader, 1},
        {"<?XML version=\"1.0\"?>\n", noHeader, 1},
        {"<?xmlx?>\n", noHeader, 1},
        {"<?xml version=\"1.0\" encoding=\"a\" standalone=\"yes\"?>\n", badHeader, 1},
        {"<?xml version=\"1.0\">\n<a>1</a>\n", badHeader, 1},
        {"<?xml version=\"1.0\"\n encoding=\"a\"?>\n", badHeader, 1},
        {"<?xml version=\"1.0\n\"?>\n", badHeader, 1},
        {"<?xml version=\"1.0\"", unterminated, 1},
        {"<?xml version=\"1.0", unterminated, 1},
        {"<?xml version=\"\x81", unterminated, 1},
        {"<?xml?\n<a>1</a>\n", unterminated, 1},
        {"<?xml?<a>1</a>\n", unterminated, 1},
        {"<?xml version 1.0?>", badVersion, 1},
        {"<?xml version=1.0?>", badVersion, 1},
        {"<?xml encoding=?>", badEncoding, 1},
        {"<?xml?>\n<a>\n<b>1</b>\n</c>\n", "a の終端子が見つかりません", 4},
        {"<?xml?>\n<a >1</a>\n", "a  の終端子が見つかりません", 2},
        {"<?xml?>\n<a>\n<b>1</b>\n", "a の終端子が見つかりません", 4},
        {"<?xml?>\n<a>x\x81", "a の終端子が見つかりません", 2},
        {"<?xml?>\n<>x", " の終端子が見つかりません", 2},
        {"<?xml?>\n<a>1</a>\n<!-- one\n<!-- two -->\n\n", "コメントの終端子が見つかりません", 3},
        {Deep(kXmlMaxDepth + 1), "XML 要素の入れ子が深すぎます。", 2},
    };
    for (const Case& c : cases) {
        LoadedDoc d(c.text);
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_FALSE(d.loaded);
        EXPECT_EQ(d.doc.GetLoadMessage(), c.message);
        EXPECT_EQ(d.doc.GetLoadLine(), c.line);
        // Even an empty file counts as damaged, since it exists but has no header. Nothing of a
        // damaged file is kept: there is no root, and every lookup falls back to the caller's
        // default.
        EXPECT_TRUE(d.doc.IsDamaged());
        EXPECT_FALSE(d.doc.HasRoot());
        EXPECT_EQ(d.doc.GetInt("/a", 9), 9);
        EXPECT_EQ(d.doc.GetLoadDiagnostic(),
                  d.doc.GetPath() + "\n" + c.message + "(" + std::to_string(c.line) + ")\n");
    }
}

TEST(XmlReaderTest, AcceptedHeaders) {
    LoadedDoc mixed("<?xml version='1.1' encoding=\"EUC\"?>\n<a>1</a>");
    ASSERT_TRUE(mixed.loaded);
    EXPECT_EQ(mixed.doc.GetVersion(), "1.1");
    EXPECT_EQ(mixed.doc.GetEncoding(), "EUC");

    // Order, spaces around the equals sign and the kind of quote do not matter, and of two
    // versions the later one wins: 3, not 2.
    LoadedDoc repeated("<?xml  encoding = 'x'\tversion='2' version=\"3\" ?>\r\n<a>1</a>");
    ASSERT_TRUE(repeated.loaded);
    EXPECT_EQ(repeated.doc.GetVersion(), "3");
    EXPECT_EQ(repeated.doc.GetInt("/a", 0), 1);

    // No pseudo-attributes: both empty, and written back as empty quoted values.
    LoadedDoc bare("<?xml?>\n<a>1</a>\n");
    ASSERT_TRUE(bare.loaded);
    EXPECT_EQ(bare.doc.GetVersion(), "");
    EXPECT_EQ(bare.doc.BuildText(), "<?xml version=\"\" encoding=\"\" ?>\n<a>1</a>\n");

    // The limit is inclusive: kXmlMaxDepth levels load, while one more is an error in the table
    // above.
    LoadedDoc deepest(Deep(kXmlMaxDepth));
    EXPECT_TRUE(deepest.loaded);
}

// The reader is looser than standard XML. A slash before the closing bracket belongs to the name
// and closes nothing, a "<" inside a name is dropped, and entities stay as they are written. A tab
// is dropped together with the spaces after it, and line breaks vanish, but a plain space between
// letters stays.
TEST(XmlReaderTest, TextNamesAndStructure) {
    LoadedDoc d(
        "<?xml version=\"1.0\"?>\n"
        "<R>\n"
        "\t<Space>a b</Space>\n"
        "\t<Tab>a\t  b</Tab>\n"
        "\t<Break>a\r\nb</Break>\n"
        "\t<Slash/>1</Slash/>\n"
        "\t<In<ner>2</In<ner>\n"
        "\t<Amp>&amp;</Amp>\n"
        "\t<Twin>7</Twin>\n"
        "\t<Twin>8</Twin>\n"
        "\t<Mixed>x<C>1</C>y</Mixed>\n"
        "\t<Sjis>\x81<\x95\\</Sjis>\n"
        "</R>\n");
    ASSERT_TRUE(d.loaded) << d.doc.GetLoadMessage();
    EXPECT_EQ(d.doc.GetString("/R/Space", "-"), "a b");
    EXPECT_EQ(d.doc.GetString("/R/Tab", "-"), "ab");
    EXPECT_EQ(d.doc.GetString("/R/Break", "-"), "ab");
    // The element's name is "Slash/", so the path must end in that slash as well.
    EXPECT_EQ(d.doc.GetString("/R/Slash/", "-"), "1");
    EXPECT_EQ(d.doc.GetString("/R/Inner", "-"), "2");
    EXPECT_EQ(d.doc.GetString("/R/Amp", "-"), "&amp;");
    EXPECT_EQ(d.doc.GetInt("/R/Twin", 0), 7);
    // Text before and after a child element is joined into one value, x + y, and the child's own
    // text is left out.
    EXPECT_EQ(d.doc.GetString("/R/Mixed", "-"), "xy");
    // 0x81 is a lead byte, so the "<" after it is the second half of a character and opens no tag.
    EXPECT_EQ(d.doc.GetString("/R/Sjis", "-"), "\x81<\x95\\");
    // Both twins are kept and written.
    std::string text = d.doc.BuildText();
    EXPECT_NE(text.find("\t<Twin>7</Twin>\n\t<Twin>8</Twin>\n"), std::string::npos);
}

TEST(XmlReaderTest, APathAddressesTheFirstElementEnteredUnderIt) {
    // Under twin parents the first child of a path may sit in the second twin.
    LoadedDoc twins("<?xml?>\n<A><B>1</B></A><A><C>2</C><B>3</B></A>\n");
    ASSERT_TRUE(twins.loaded);
    EXPECT_EQ(twins.doc.GetInt("/A/B", 0), 1);
    // The lookup does not stop at the first A, which has no C, but goes on to the second.
    EXPECT_EQ(twins.doc.GetInt("/A/C", 0), 2);
    // "/a//b" is both b under "a/" and b under an element of no name under a: the one
    // read first wins, whichever way the path is cut.
    LoadedDoc slashFirst("<?xml?>\n<a/><b>1</b></a/><a><><b>2</b></></a>\n");
    ASSERT_TRUE(slashFirst.loaded) << slashFirst.doc.GetLoadMessage();
    EXPECT_EQ(slashFirst.doc.GetInt("/a//b", 0), 1);
    LoadedDoc emptyFirst("<?xml?>\n<a><><b>2</b></></a><a/><b>1</b></a/>\n");
    ASSERT_TRUE(emptyFirst.loaded) << emptyFirst.doc.GetLoadMessage();
    EXPECT_EQ(emptyFirst.doc.GetInt("/a//b", 0), 2);
    EXPECT_EQ(emptyFirst.doc.GetInt("/a/", 0), 0);  // the empty element: there, no digits
    // The doubled slash is not folded when looking up, so "/a/b" matches neither element and gives
    // the default.
    EXPECT_EQ(emptyFirst.doc.GetInt("/a/b", 7), 7);
    // A path looked up in vain is found once a setting makes it.
    EXPECT_EQ(twins.doc.GetInt("/A/D", 5), 5);
    ASSERT_TRUE(twins.doc.SetInt("/A/D", 4));
    EXPECT_EQ(twins.doc.GetInt("/A/D", 5), 4);
    // D joins the first A. The source had no line breaks between these elements and none are added
    // to them; the one inside comes with the new D, while tabs are written according to depth.
    EXPECT_EQ(twins.doc.BuildText(), "<?xml version=\"\" encoding=\"\" ?>\n<A>\t<B>1</B>\t<D>4</D>\n</A><A>\t<C>2</C>\t<B>3</B></A>\n");
}

TEST(XmlReaderTest, TextEndsAtNulStrayEndTagOrTrailingLeadByte) {
    // The length is given because a plain literal would end at the NUL. 8 + 9 + 1 + 8 = 26 bytes
    // take in the header line, the a line, the NUL and the b element, which must then go unread.
    LoadedDoc nul(std::string("<?xml?>\n<a>1</a>\n\0<b>2</b>\n", 26));
    ASSERT_TRUE(nul.loaded);
    EXPECT_EQ(nul.doc.GetInt("/b", -1), -1);

    // An end tag with nothing open ends the reading without an error, so what came before it is
    // kept and b is never seen.
    LoadedDoc stray("<?xml?>\n<a>1</a>\n</x>\n<b>2</b>\n");
    ASSERT_TRUE(stray.loaded);
    EXPECT_EQ(stray.doc.GetInt("/a", -1), 1);
    EXPECT_EQ(stray.doc.GetInt("/b", -1), -1);

    // Text left over at the top level, ending in a lone lead byte, is dropped.
    LoadedDoc lead("<?xml?>\n<a>1</a>\nzz\x81");
    ASSERT_TRUE(lead.loaded);
    EXPECT_EQ(lead.doc.GetInt("/a", -1), 1);
}

// Load answers false here too, but the document is not marked as damaged, so callers have to ask
// IsDamaged to tell a first start from a broken file.
TEST(XmlReaderTest, MissingFileIsNoDamage) {
    TempDir dir;
    CXMLDocument doc(dir.WindowsPath() + "none.xml");
    EXPECT_FALSE(doc.Load());
    EXPECT_FALSE(doc.IsDamaged());
    EXPECT_EQ(doc.GetInt("/a", 4), 4);
    EXPECT_EQ(doc.GetString("/a", "d"), "d");
}

// The default stands only for an element that does not exist. One that exists is read like atoi:
// leading blanks are skipped, digits are taken up to the first other character (12x gives 12), and
// no digits give 0. Values beyond 32 bits stop at the nearest limit instead of wrapping.
TEST(XmlLookupTest, EmptyOrNonNumericReadsZeroNotTheDefault) {
    LoadedDoc d("<?xml?>\n<a></a><b>abc</b><c> \t12x</c><d>-7</d><e>+3</e><f>99999999999</f><g>-99999999999</g>");
    ASSERT_TRUE(d.loaded);
    EXPECT_EQ(d.doc.GetInt("/a", 5), 0);
    EXPECT_EQ(d.doc.GetInt("/b", 5), 0);
    EXPECT_EQ(d.doc.GetInt("/c", 5), 12);
    EXPECT_EQ(d.doc.GetInt("/d", 5), -7);
    EXPECT_EQ(d.doc.GetInt("/e", 5), 3);
    EXPECT_EQ(d.doc.GetInt("/f", 5), INT32_MAX);
    EXPECT_EQ(d.doc.GetInt("/g", 5), INT32_MIN);
    EXPECT_EQ(d.doc.GetInt("/z", 5), 5);
    EXPECT_EQ(d.doc.GetString("/a", "default"), "");
    EXPECT_EQ(d.doc.GetString("/z", "default"), "default");
}

TEST(XmlWriterTest, ThreeLevelPathSavedByteForByte) {
    TempDir dir;
    CXMLDocument doc(dir.WindowsPath() + "new.xml");
    EXPECT_FALSE(doc.Load());
    ASSERT_TRUE(doc.SetInt("/A/B/C", 1));
    ASSERT_TRUE(doc.Save());
    EXPECT_EQ(dir.Read("new.xml"), kHeader + "<A>\n\t<B>\n\t\t<C>1</C>\n\t</B>\n</A>\n");
    // There was no file to begin with, so nothing may be set aside.
    EXPECT_FALSE(dir.Exists("new.xml.bad"));

    // A second setting joins the existing elements.
    ASSERT_TRUE(doc.SetString("/A/D", "x"));
    ASSERT_TRUE(doc.SetInt("/A/B/C", -2));
    EXPECT_EQ(doc.BuildText(), kHeader + "<A>\n\t<B>\n\t\t<C>-2</C>\n\t</B>\n\t<D>x</D>\n</A>\n");
}

TEST(XmlWriterTest, PathWithoutLeadingSlashIsStoredButNeverFound) {
    TempDir dir;
    CXMLDocument doc(dir.WindowsPath() + "c.xml");
    ASSERT_TRUE(doc.SetInt("DirectSound/Notify", 0));
    // Setting splits the path into components, so the missing slash does no harm there. Looking up
    // compares the path as it is written, and without the leading slash it matches nothing and
    // gives the default 1.
    EXPECT_EQ(doc.GetInt("DirectSound/Notify", 1), 1);
    EXPECT_EQ(doc.GetInt("/DirectSound/Notify", 1), 0);
    // Backslashes and doubled separators address the same element.
    ASSERT_TRUE(doc.SetInt("\\DirectSound\\\\Notify", 5));
    EXPECT_EQ(doc.GetInt("/DirectSound/Notify", 1), 5);
    EXPECT_EQ(doc.BuildText(), kHeader + "<DirectSound>\n\t<Notify>5</Notify>\n</DirectSound>\n");
}

TEST(XmlWriterTest, RefusesWhatWouldNotReadBack) {
    TempDir dir;
    CXMLDocument doc(dir.WindowsPath() + "r.xml");
    ASSERT_TRUE(doc.SetString("/Keep", "1"));
    // The text from before the refused calls is compared afterwards, so that a refused path cannot
    // leave half of its elements behind, such as an empty New.
    const std::string before = doc.BuildText();
    std::string deepPath;
    // The loop runs up to and including kXmlMaxDepth, which makes the path one level too deep.
    for (size_t i = 0; i <= kXmlMaxDepth; ++i) deepPath += "/a";
    // Each pair would change on reading back. A "<" would open a tag, a lone lead byte would
    // swallow the bracket of the end tag, a NUL would end the document, tabs and line breaks would
    // be dropped, and a name starting with "!--" would turn into a comment. A path without
    // components names no element.
    const std::pair<std::string, std::string> refused[] = {
        {"/Keep", "a<b"},
        {"/Keep", "a\x81"},
        {"/Keep", std::string("a\0b", 3)},
        {"/Keep", "a\tb"},
        {"/Keep", "a\nb"},
        {"/Keep", "a\r"},
        {"/New", "</New>"},
        {"/A<B/C", "1"},
        {"/A>B", "1"},
        {"/!--x", "1"},
        {"/Keep/\x81", "1"},
        {"/", "1"},
        {"", "1"},
        {deepPath, "1"},
    };
    for (const auto& [path, value] : refused) {
        SCOPED_TRACE(path + " = " + value);
        EXPECT_FALSE(doc.SetString(path, value));
    }
    EXPECT_EQ(doc.BuildText(), before);
    EXPECT_EQ(doc.GetString("/Keep", ""), "1");

    // Markup bytes inside a double-byte character are plain text; a last component
    // whose second byte is a backslash is still a component.
    ASSERT_TRUE(doc.SetString("/Sjis/\x95\\", "\x81<"));
    ASSERT_TRUE(doc.Save());
    // A second document reads the saved file, so the value is proved by the file and not by what
    // the first one still holds in memory.
    CXMLDocument again(doc.GetPath());
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetString("/Sjis/\x95\\", ""), "\x81<");
}

// The first save may change the layout, for instance CR LF to LF, so it is not compared with the
// original. Its own output must then survive another load and save byte for byte, and both
// documents must give the same values.
TEST(XmlWriterTest, ReadWriteReadRoundTripIsStable) {
    const std::string original =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
        "<!-- settings <!-- nested --> kept -->\r\n"
        "<Config>\r\n"
        "\t<Movie><Play>1</Play></Movie>\r\n"
        "\t<Empty></Empty>\r\n"
        "\t<Open>\r\n"
        "\t</Open>\r\n"
        "\t<Mixed>x<C>1</C></Mixed>\r\n"
        "\t<!--inner-->"
        "\t<Name>表示 ＭＳ ゴシック</Name>\r\n"
        "</Config>\r\n"
        "<Second>2</Second>";
    LoadedDoc first(original);
    ASSERT_TRUE(first.loaded) << first.doc.GetLoadMessage();
    ASSERT_TRUE(first.doc.Save());
    const std::string saved = first.dir.Read("doc.xml");
    EXPECT_NE(saved.find("<!-- settings <!-- nested --> kept -->\n"), std::string::npos);
    // A comment is written without the tab that stood before it, and no line break is added after
    // it.
    EXPECT_NE(saved.find("</Mixed>\n<!--inner-->\t<Name>"), std::string::npos);

    LoadedDoc second(saved);
    ASSERT_TRUE(second.loaded) << second.doc.GetLoadMessage();
    ASSERT_TRUE(second.doc.Save());
    EXPECT_EQ(second.dir.Read("doc.xml"), saved);
    for (const char* path : {"/Config/Movie/Play", "/Config/Empty", "/Config/Open", "/Config/Mixed/C", "/Config/Name", "/Second"})
        EXPECT_EQ(second.doc.GetString(path, "-"), first.doc.GetString(path, "-")) << path;

    // A header value holding a double quote is written so that it reads back.
    LoadedDoc quoted("<?xml version='1\"0'?>\n<a>1</a>\n");
    ASSERT_TRUE(quoted.loaded);
    LoadedDoc requoted(quoted.doc.BuildText());
    ASSERT_TRUE(requoted.loaded);
    EXPECT_EQ(requoted.doc.GetVersion(), "1\"0");
}

TEST(XmlWriterTest, DamagedFileIsKeptAsideBeforeItIsOverwritten) {
    const std::string broken = "<?xml?>\n<Config><Music>10</Music>\n";
    LoadedDoc d(broken, "c.xml");
    ASSERT_FALSE(d.loaded);
    ASSERT_TRUE(d.doc.IsDamaged());
    // Setting a value works after a failed load as well; the document simply starts empty, and the
    // broken file stays untouched until Save.
    ASSERT_TRUE(d.doc.SetInt("/Config/Music", 20));
    ASSERT_TRUE(d.doc.Save());
    EXPECT_EQ(d.dir.Read("c.xml.bad"), broken);
    EXPECT_EQ(d.doc.GetKeptAsidePath(), d.dir.WindowsPath() + "c.xml.bad");
    // Later saves of the same run overwrite only the new file.
    ASSERT_TRUE(d.doc.Save());
    EXPECT_FALSE(d.dir.Exists("c.xml.bad2"));

    // A second damaged file does not replace the first one kept.
    d.dir.Write("c.xml", "garbage");
    CXMLDocument next(d.doc.GetPath());
    ASSERT_FALSE(next.Load());
    // Since c.xml.bad is taken, the copy goes to c.xml.bad2. Saving without any setting still
    // writes a header, so the result loads again below.
    ASSERT_TRUE(next.Save());
    EXPECT_EQ(d.dir.Read("c.xml.bad"), broken);
    EXPECT_EQ(d.dir.Read("c.xml.bad2"), "garbage");
    CXMLDocument fresh(d.doc.GetPath());
    EXPECT_TRUE(fresh.Load());
}

TEST(XmlWriterTest, FailedWriteIsReported) {
    TempDir dir;
    // "file" is a plain file, so no path below it can be opened for writing and Save has to fail.
    dir.Write("file", "x");
    CXMLDocument doc(dir.WindowsPath() + "file\\c.xml");
    doc.SetInt("/a", 1);
    std::string error;
    EXPECT_FALSE(doc.Save(&error));
    EXPECT_NE(error.find(doc.GetPath()), std::string::npos);
}
