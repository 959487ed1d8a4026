// The book description reader: the tree it builds, the page-range chain, the
// integer attributes, the text's encoding, and texts that are no description.
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Cp1251.h"
#include "viewer/BookDescription.h"

namespace {

// Checks what TTOC builds from a book description text: a tree of typed nodes (TBookFolder, TBook,
// TPageFolder, TPages) reached through Root() and Children, with Parent pointers back up. A PAGES
// range with no end of its own is chained to the next range read, in reading order, where an inner
// range comes before the range around it. Integer attributes go through TocStrToInt. Loaded() is
// false and Error() gives a reason for a BOOKFOLDER VERSION above one, malformed XML, an unknown
// top element, entity expansion, external entities and nesting beyond 256 levels. ChildAs throws
// rather than returning null, so a wrongly shaped tree fails the test with a message.
template <class T>
const T& ChildAs(const TTocNode& node, std::size_t index) {
  if (index >= node.Children.size()) throw std::out_of_range("no child " + std::to_string(index));
  const auto* child = dynamic_cast<const T*>(node.Children[index].get());
  if (!child) throw std::logic_error("child " + std::to_string(index) + " has another class");
  return *child;
}

// Writes depth opening tags and then as many closing tags, so depth 2 with tag x gives
// <x><x></x></x>; the result is well formed at any depth, and depth 0 gives an empty text.
std::string Nested(const std::string& tag, int depth) {
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<" + tag + ">";
  for (int i = 0; i < depth; ++i) xml += "</" + tag + ">";
  return xml;
}

using RangeList = std::vector<std::pair<int, int>>;

// The ranges of a flat list of PAGES elements under one page folder.
RangeList Ranges(const std::string& pagesElements) {
  // The text is wrapped in a PAGEFOLDER root, which needs no VERSION, so each PAGES element
  // becomes a direct child of Root().
  const TTOC toc(("<PAGEFOLDER>" + pagesElements + "</PAGEFOLDER>").c_str());
  // A refused text throws with the reader's reason, so the failure shows that reason instead of an
  // empty list.
  if (!toc.Loaded()) throw std::runtime_error(toc.Error());
  RangeList ranges;
  for (std::size_t i = 0; i < toc.Root()->Children.size(); ++i) {
    // ChildAs throws if a child is not TPages, so only PAGES elements may be passed in.
    const auto& pages = ChildAs<TPages>(*toc.Root(), i);
    ranges.emplace_back(pages.Beg, pages.End);
  }
  return ranges;
}

}  // namespace

TEST(BookDescriptionTree, ReadsEveryElementAndAttribute) {
  // The _cp literal gives the text in cp1251, the encoding its declaration names.
  const std::string xml = R"(<?xml version="1.0" encoding="windows-1251"?>
<BOOKFOLDER VERSION="1" NAME="Полка">
  <!-- a comment is no node -->
  <BOOK AUTHOR="Пушкин" NAME="Сказки">
    <PAGEFOLDER NAME="Часть 1">
      <PAGES BEG="3" END="7" STARTING="1" NAME="Глава"/>
    </PAGEFOLDER>
  </BOOK>
  <BOOK/>
</BOOKFOLDER>)"_cp;
  const TTOC toc(xml.c_str());
  ASSERT_TRUE(toc.Loaded()) << toc.Error();

  const auto* folder = dynamic_cast<const TBookFolder*>(toc.Root());
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->Tag, "BOOKFOLDER");
  EXPECT_EQ(folder->Name, "Полка"_cp);
  EXPECT_EQ(folder->Version, 1);
  // The root alone has no parent; each node below points back to the node that holds it.
  EXPECT_EQ(folder->Parent, nullptr);
  // The XML comment adds no node, so the folder has exactly the two BOOK children checked below.
  ASSERT_EQ(folder->Children.size(), 2u);

  const auto& book = ChildAs<TBook>(*folder, 0);
  EXPECT_EQ(book.Tag, "BOOK");
  EXPECT_EQ(book.Author, "Пушкин"_cp);
  EXPECT_EQ(book.Name, "Сказки"_cp);
  EXPECT_EQ(book.Parent, folder);

  const auto& pageFolder = ChildAs<TPageFolder>(book, 0);
  EXPECT_EQ(pageFolder.Tag, "PAGEFOLDER");
  EXPECT_EQ(pageFolder.Name, "Часть 1"_cp);
  EXPECT_EQ(pageFolder.Parent, &book);

  const auto& pages = ChildAs<TPages>(pageFolder, 0);
  EXPECT_EQ(pages.Tag, "PAGES");
  EXPECT_EQ(pages.Name, "Глава"_cp);
  EXPECT_EQ(pages.Beg, 3);
  EXPECT_EQ(pages.End, 7);
  EXPECT_EQ(pages.Starting, 1);
  EXPECT_EQ(pages.Parent, &pageFolder);
  EXPECT_TRUE(pages.Children.empty());

  // A BOOK with no attributes keeps empty strings for its text fields.
  const auto& bare = ChildAs<TBook>(*folder, 1);
  EXPECT_EQ(bare.Author, "");
  EXPECT_EQ(bare.Name, "");
}

TEST(BookDescriptionTree, AbsentPageAttributesReadAsZeroAndEndDefaultsToBeg) {
  // The first PAGES has no attributes at all, and the second has BEG 0 and an empty END, which
  // TocStrToInt reads as 0.
  const TTOC toc(R"(<PAGEFOLDER><PAGES/><PAGES BEG="0" END=""/></PAGEFOLDER>)");
  ASSERT_TRUE(toc.Loaded()) << toc.Error();
  const auto& first = ChildAs<TPages>(*toc.Root(), 0);
  EXPECT_EQ(first.Beg, 0);
  // The first range is not extended to the second: the next start minus one is -1, which is below
  // its own start of 0, so End stays at Beg.
  EXPECT_EQ(first.End, 0);
  EXPECT_EQ(first.Starting, 0);
  EXPECT_EQ(ChildAs<TPages>(*toc.Root(), 1).End, 0);
}

TEST(BookDescriptionTree, NamesAreMatchedWithTheirCase) {
  // Element names in lower or mixed case are not known top elements, so these texts are refused
  // outright.
  EXPECT_FALSE(TTOC("<book/>").Loaded());
  EXPECT_FALSE(TTOC(R"(<BookFolder VERSION="1"/>)").Loaded());
  const TTOC toc(R"(<BOOK author="a" name="n"><pages BEG="1"/><Pages BEG="2"/></BOOK>)");
  ASSERT_TRUE(toc.Loaded()) << toc.Error();
  const auto& book = dynamic_cast<const TBook&>(*toc.Root());
  // Attribute names in lower case are ignored and leave the fields empty, and pages and Pages are
  // skipped as unknown elements.
  EXPECT_EQ(book.Author, "");
  EXPECT_EQ(book.Name, "");
  EXPECT_TRUE(book.Children.empty());
}

TEST(BookDescriptionTree, UnknownElementsAreSkippedWithTheirSubtree) {
  // The EXTRA element, the PAGES inside it and the loose text all add nothing, so BOOK keeps two
  // children.
  const TTOC toc(
      R"(<BOOK><PAGES BEG="1"/><EXTRA NAME="x"><PAGES BEG="3"/></EXTRA>text<PAGES BEG="5"/></BOOK>)");
  ASSERT_TRUE(toc.Loaded()) << toc.Error();
  // Only the two outer PAGES count, so the first range ends at 5 − 1 = 4 because the skipped BEG 3
  // never joins the chain.
  ASSERT_EQ(toc.Root()->Children.size(), 2u);
  EXPECT_EQ(toc.Root()->Name, "");
  // The skipped range takes no part in the chain either.
  EXPECT_EQ(ChildAs<TPages>(*toc.Root(), 0).End, 4);
  // The second range starts at 5 and, with nothing after it, ends there too.
  EXPECT_EQ(ChildAs<TPages>(*toc.Root(), 1).Beg, 5);
}

TEST(BookDescriptionVersion, AcceptsUpToOneAndRefusesTheRest) {
  // Loads a lone BOOKFOLDER with the given attributes and returns its Version as text, or the
  // refusal reason, so each case compares one string.
  const auto version = [](const std::string& attributes) {
    const TTOC toc(("<BOOKFOLDER " + attributes + "/>").c_str());
    if (!toc.Loaded()) return std::string("refused: ") + toc.Error();
    return std::to_string(dynamic_cast<const TBookFolder&>(*toc.Root()).Version);
  };
  EXPECT_EQ(version(R"(VERSION="1")"), "1");
  // Values up to one are accepted. Zero, non-numbers and the empty string all read as 0, and
  // negatives are accepted too.
  EXPECT_EQ(version(R"(VERSION="0")"), "0");
  EXPECT_EQ(version(R"(VERSION="abc")"), "0");
  EXPECT_EQ(version(R"(VERSION="")"), "0");
  EXPECT_EQ(version(R"(VERSION="1.5")"), "1");
  EXPECT_EQ(version(R"(VERSION="-3")"), "-3");
  // Cut short, the number loses its sign.
  EXPECT_EQ(version(R"(VERSION="-2.5")"), "refused: Version of XML is not supported");
  // -1.5 loses its sign the same way but reads as 1, which is accepted, while -2.5 read as 2 and
  // was refused.
  EXPECT_EQ(version(R"(VERSION="-1.5")"), "1");
  EXPECT_EQ(version(R"(VERSION="2")"), "refused: Version of XML is not supported");
  // A number too large to fit is clamped to INT_MAX rather than wrapping, and that is above one.
  EXPECT_EQ(version(R"(VERSION="99999999999999999999")"), "refused: Version of XML is not supported");
  // An absent VERSION is refused, unlike an empty one, which reads as 0.
  EXPECT_EQ(version(R"(NAME="no version")"), "refused: Version of XML is not supported");
}

TEST(BookDescriptionVersion, ANestedFolderOfAnotherVersionFailsTheWholeDescription) {
  // The version check applies to the nested BOOKFOLDER as well as the root, and a failed load
  // leaves Root() null.
  const TTOC toc(R"(<BOOKFOLDER VERSION="1"><BOOK/><BOOKFOLDER VERSION="2"/></BOOKFOLDER>)");
  EXPECT_FALSE(toc.Loaded());
  EXPECT_EQ(toc.Root(), nullptr);
}

TEST(BookDescriptionChain, ARangeWithoutEndRunsUpToTheNext) {
  // Worked chain: the range at 1 has no end, so it runs to 5 − 1 = 4. The range at 5 ends at 9
  // itself, not 8, because the next range has STARTING 1. The last range has nothing after it and
  // ends at its own start.
  EXPECT_EQ(Ranges(R"(<PAGES BEG="1"/><PAGES BEG="5"/><PAGES BEG="9" STARTING="1"/>)"),
            (RangeList{{1, 4}, {5, 9}, {9, 9}}));
  // A single range with no end ends at its own start.
  EXPECT_EQ(Ranges(R"(<PAGES BEG="3"/>)"), (RangeList{{3, 3}}));
}

TEST(BookDescriptionChain, ExplicitEndsAndBackwardStepsAreLeftAlone) {
  EXPECT_EQ(Ranges(R"(<PAGES BEG="1" END="2"/><PAGES BEG="5"/>)"), (RangeList{{1, 2}, {5, 5}}));
  // An end equal to the start counts as no end of its own.
  EXPECT_EQ(Ranges(R"(<PAGES BEG="1" END="1"/><PAGES BEG="5"/>)"), (RangeList{{1, 4}, {5, 5}}));
  // A range is extended only when the next start minus one is at least its own start. Here 5 then
  // 5 gives 4 and 5 then 2 gives 1, both below 5, so each range keeps End = Beg.
  EXPECT_EQ(Ranges(R"(<PAGES BEG="5"/><PAGES BEG="5"/><PAGES BEG="2"/>)"),
            (RangeList{{5, 5}, {5, 5}, {2, 2}}));
  // Only the range just before is extended, never one further back.
  EXPECT_EQ(Ranges(R"(<PAGES BEG="1"/><PAGES BEG="8" END="9"/><PAGES BEG="20"/>)"),
            (RangeList{{1, 7}, {8, 9}, {20, 20}}));
}

TEST(BookDescriptionChain, CrossesFoldersAndChainsNestedRangesBeforeTheirParent) {
  const TTOC toc(R"(<BOOKFOLDER VERSION="1">
    <BOOK><PAGEFOLDER><PAGES BEG="1"/></PAGEFOLDER></BOOK>
    <BOOK><PAGES BEG="10"><PAGES BEG="12"/></PAGES><PAGES BEG="20"/></BOOK>
  </BOOKFOLDER>)");
  ASSERT_TRUE(toc.Loaded()) << toc.Error();
  // The reading order here is 1, 12, 10, 20, so the first book's range ends at 12 − 1 = 11 and the
  // outer range ends at 20 − 1 = 19.
  const auto& first = ChildAs<TPages>(ChildAs<TPageFolder>(ChildAs<TBook>(*toc.Root(), 0), 0), 0);
  const auto& outer = ChildAs<TPages>(ChildAs<TBook>(*toc.Root(), 1), 0);
  const auto& inner = ChildAs<TPages>(outer, 0);
  const auto& last = ChildAs<TPages>(ChildAs<TBook>(*toc.Root(), 1), 1);
  // The range inside is read before the one around it: it ends the range of
  // the first book, and the enclosing range (a step back) leaves it alone.
  EXPECT_EQ(first.End, 11);
  // After inner comes outer at 10, and 10 − 1 = 9 is below 12, so inner keeps End = 12.
  EXPECT_EQ(inner.End, 12);
  // The enclosing range is read last before the next one and runs up to it.
  EXPECT_EQ(outer.End, 19);
  // Nothing follows the last range, so it ends at its own start of 20.
  EXPECT_EQ(last.End, 20);
}

TEST(BookDescriptionChain, ExtremePageNumbersDoNotOverflow) {
  // -99999999999 is clamped to INT_MIN, and the end taken from the next start, -2147483646 − 1 =
  // -2147483647, stays in range.
  EXPECT_EQ(Ranges(R"(<PAGES BEG="-99999999999"/><PAGES BEG="-2147483646"/>)"),
            (RangeList{{INT_MIN, -2147483647}, {-2147483646, -2147483646}}));
  // 99999999999 clamps to INT_MAX, so the first range ends at INT_MAX − 1 and the last range stays
  // at INT_MAX.
  EXPECT_EQ(Ranges(R"(<PAGES BEG="1"/><PAGES BEG="99999999999"/>)"),
            (RangeList{{1, INT_MAX - 1}, {INT_MAX, INT_MAX}}));
}

TEST(BookDescriptionIntegers, ReadWhatFitsAndStopAtTheRest) {
  // Leading spaces and a plus sign are skipped, and $, x, X, 0x and 0X start a hexadecimal number.
  // Reading stops at the first character that is no digit, and out-of-range values clamp to
  // INT_MIN or INT_MAX. A minus is kept only when nothing follows the digits: -$10 gives -16, but
  // -3abc, "-3 " and -$10z give 3, 3 and 16. A prefix with no digit after it, or a space after the
  // sign, gives 0.
  const std::vector<std::pair<std::string, int>> cases = {
      {"", 0},
      {"abc", 0},
      {"  12", 12},
      {"+7", 7},
      {"-3", -3},
      {"12abc", 12},
      {"1.5", 1},
      {"-3abc", 3},
      {"-2.5", 2},
      {"-3 ", 3},
      {"$1F", 31},
      {"x1f", 31},
      {"X1F", 31},
      {"0x10", 16},
      {"0X10", 16},
      {"-$10", -16},
      {"-$10z", 16},
      {"$", 0},
      {"0x", 0},
      {"$G1", 0},
      {"12 3", 12},
      {"- 3", 0},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999", INT_MIN},
      {"$FFFFFFFFFFFF", INT_MAX},
      {"99999999999999999999999", INT_MAX},
  };
  // The streamed text names the failing case, since all cases share one test.
  for (const auto& [text, value] : cases) EXPECT_EQ(TocStrToInt(text), value) << "'" << text << "'";
}

TEST(BookDescriptionEncoding, Cp1251TextWithOrWithoutADeclaration) {
  // Text in cp1251 must read the same with no prolog, with a windows-1251 declaration and with a
  // declaration that names no encoding.
  for (const std::string prolog :
       {"", R"(<?xml version="1.0" encoding="windows-1251"?>)", R"(<?xml version="1.0"?>)"}) {
    // The prolog is plain ASCII and only the element goes through _cp, so the joined string is the
    // whole text in cp1251.
    const TTOC toc((prolog + R"(<BOOK NAME="Ёж и ёлка"/>)"_cp).c_str());
    ASSERT_TRUE(toc.Loaded()) << prolog << ": " << toc.Error();
    EXPECT_EQ(toc.Root()->Name, "Ёж и ёлка"_cp) << prolog;
  }
}

TEST(BookDescriptionEncoding, UnicodeTextIsTakenAsUtf8OnlyWhenItReallyIs) {
  // Declared and valid UTF-8 (here as UTF-8 source bytes).
  const TTOC utf8(R"(<?xml version="1.0" encoding="UTF-8"?><BOOK NAME="Ёжик"/>)");
  // Names read from UTF-8 are handed back in cp1251, so they compare equal to the _cp spelling.
  ASSERT_TRUE(utf8.Loaded()) << utf8.Error();
  EXPECT_EQ(utf8.Root()->Name, "Ёжик"_cp);

  // The bytes EF BB BF are the UTF-8 byte order mark, and with it alone, with no declaration, the
  // text is read as UTF-8.
  const TTOC bom("\xEF\xBB\xBF<BOOK AUTHOR=\"Чехов\"/>");
  ASSERT_TRUE(bom.Loaded()) << bom.Error();
  EXPECT_EQ(dynamic_cast<const TBook&>(*bom.Root()).Author, "Чехов"_cp);

  // A plug-in that declares UTF-8 but sends cp1251 still gets its names read.
  const TTOC mislabelled((R"(<?xml version="1.0" encoding="utf-8"?><BOOK NAME="Ёжик"/>)"_cp).c_str());
  ASSERT_TRUE(mislabelled.Loaded()) << mislabelled.Error();
  EXPECT_EQ(mislabelled.Root()->Name, "Ёжик"_cp);

  // A character with no cp1251 byte becomes '?', as elsewhere in the viewer.
  const TTOC foreign(R"(<BOOK NAME="a&#x4E2D;b"/>)");
  ASSERT_TRUE(foreign.Loaded()) << foreign.Error();
  EXPECT_EQ(foreign.Root()->Name, "a?b");
}

TEST(BookDescriptionBadText, EmptyMissingAndCutTextsAreRefused) {
  // A null pointer, an empty text and a text of only spaces are all refused.
  EXPECT_FALSE(TTOC(static_cast<const char*>(nullptr)).Loaded());
  EXPECT_FALSE(TTOC("").Loaded());
  EXPECT_FALSE(TTOC("   ").Loaded());
  // The explicit length is honoured: the text ends before the element closes.
  const std::string text = R"(<BOOK NAME="a"/>)";
  // Dropping the last two characters, '/' and '>', leaves the element open, so the shortened view
  // fails even though the buffer behind it goes on.
  EXPECT_FALSE(TTOC(std::string_view(text.data(), text.size() - 2)).Loaded());
  EXPECT_TRUE(TTOC(std::string_view(text.data(), text.size())).Loaded());
}

TEST(BookDescriptionBadText, MalformedXmlIsRefusedWithItsPosition) {
  // Each text breaks one rule: an unclosed element, crossed end tags, two top elements, a repeated
  // attribute, an unquoted value, no element at all, and an undefined entity.
  for (const char* xml : {
           "<BOOK>",
           "<BOOK><PAGES BEG=\"1\"></BOOK></PAGES>",
           "<BOOK/><BOOK/>",
           "<BOOK NAME=\"a\" NAME=\"b\"/>",
           "<BOOK NAME=unquoted/>",
           "plain text",
           "<BOOK>&undefined;</BOOK>",
       }) {
    const TTOC toc(xml);
    EXPECT_FALSE(toc.Loaded()) << xml;
    EXPECT_EQ(toc.Root(), nullptr) << xml;
    EXPECT_NE(toc.Error().find("не правильный XML"_cp), std::string::npos) << xml << ": " << toc.Error();
    EXPECT_NE(toc.Error().find("(строка 1, столбец "_cp), std::string::npos) << xml << ": " << toc.Error();
  }
}

TEST(BookDescriptionBadText, UnknownTopElementIsRefused) {
  // CATALOG is well formed but is not a known top element, so the reason says what the text does
  // not begin with.
  const TTOC toc(R"(<CATALOG><BOOK/></CATALOG>)");
  EXPECT_FALSE(toc.Loaded());
  EXPECT_NE(toc.Error().find("начинается не с"_cp), std::string::npos) << toc.Error();
}

TEST(BookDescriptionBadText, HostileEntitiesAreRefused) {
  // Six entities, each repeating the one before it twenty times, would grow the name to many
  // millions of characters. This text is refused, and so is one that names an external SYSTEM
  // entity.
  const char* laughs = R"(<?xml version="1.0"?><!DOCTYPE l [
    <!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
    <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
    <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
    <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
    <!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
    <!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">
  ]><BOOK NAME="&f;"/>)";
  EXPECT_FALSE(TTOC(laughs).Loaded());
  EXPECT_FALSE(TTOC(R"(<!DOCTYPE l [<!ENTITY x SYSTEM "file:///etc/passwd">]><BOOK NAME="&x;"/>)").Loaded());
}

TEST(BookDescriptionBadText, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  // 256 levels of PAGEFOLDER are accepted, and one more level is refused with a reason about
  // nesting.
  EXPECT_TRUE(TTOC(Nested("PAGEFOLDER", 256).c_str()).Loaded());
  const TTOC tooDeep(Nested("PAGEFOLDER", 257).c_str());
  EXPECT_FALSE(tooDeep.Loaded());
  EXPECT_NE(tooDeep.Error().find("вложены"_cp), std::string::npos) << tooDeep.Error();
  // Deep enough to crash a recursive parser or destructor.
  EXPECT_FALSE(TTOC(Nested("x", 300000).c_str()).Loaded());
}
