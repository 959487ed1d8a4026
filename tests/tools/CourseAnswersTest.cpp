// A page of the course asks each answer once: its hint teaches the rule with
// words of its own, and no text on the page fills in one of its gaps. The
// words are compared as a reader would: "лесок" in a hint gives away the gap
// "л_сок", "полянка" the misspelt "палянке", "Дедушка" the gap "д_душкой".
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Marks that the flattened body carries inside the words of its items.
const QChar kGap(0x1);   // letters the learner writes in: the page must not show them
const QChar kItem(0x2);  // a word an item asks about: the hint must not show it

QString AttributeValue(const QString& attributes, const QString& key) {
  static const QRegularExpression pair(R"re((\w+)\s*=\s*(?:"([^"]*)"|([^\s>]+)))re",
                                       QRegularExpression::UseUnicodePropertiesOption);
  for (auto it = pair.globalMatch(attributes); it.hasNext();) {
    const auto match = it.next();
    if (match.captured(1).compare(key, Qt::CaseInsensitive) == 0)
      return match.capturedLength(2) > 0 ? match.captured(2) : match.captured(3);
  }
  return {};
}

// Every word of the text with the mark in front, so that each counts alone.
QString MarkWords(const QString& text, QChar mark) {
  QStringList words = text.split(' ', Qt::SkipEmptyParts);
  for (QString& word : words) word.prepend(mark);
  return ' ' + words.join(' ') + ' ';
}

int ClosingBracket(const QString& text, int open) {
  int depth = 0;
  for (int i = open; i < text.size(); ++i) {
    if (text[i] == '<') ++depth;
    if (text[i] == '>' && --depth == 0) return i;
  }
  return static_cast<int>(text.size());
}

QString Flatten(const QString& markup);

// What a tag stands for in the flattened text: an item's answer in place of
// its gap, a container's contents, nothing for a tag that only formats.
QString TagText(const QString& name, const QString& rest) {
  if (name == "edit" || name == "choose" || name == "error") return kGap + AttributeValue(rest, "answer");
  if (name == "memolabel") return kGap + AttributeValue(rest, "text");
  if (name == "prefix") return kItem + AttributeValue(rest, "text");
  if (name == "select") return MarkWords(rest, kItem);
  if (name == "checkbox" || name == "rgi") return MarkWords(AttributeValue(rest, "caption"), kItem);
  if (name == "memo") return MarkWords(AttributeValue(rest, "answer"), kItem);
  if (name == "together") {
    // Apart, the next word is the one asked about; together or hyphenated, the joined word.
    const QString answer = AttributeValue(rest, "answer");
    const QString text = AttributeValue(rest, "text");
    return answer == "1" ? text + ' ' + kItem : kItem + text + (answer == "2" ? "-" : "");
  }
  if (name == "br") return " ";
  static const QStringList formatting{"b",        "/b",    "i",     "/i",    "font",   "/font",
                                      "fontsize", "lines", "space", "comma", "submit", "fitwindow"};
  if (formatting.contains(name)) return {};
  return ' ' + Flatten(rest) + ' ';
}

QString Flatten(const QString& markup) {
  QString flat;
  for (int i = 0; i < markup.size();) {
    if (markup[i] != '<') {
      flat += markup[i++];
      continue;
    }
    const int close = ClosingBracket(markup, i);
    const QString body = markup.mid(i + 1, close - i - 1).trimmed();
    i = close + 1;
    const auto blank = body.indexOf(' ');
    flat += TagText(body.left(blank).toLower(), blank < 0 ? QString() : body.mid(blank + 1));
  }
  return flat;
}

// A list of exceptions may name the items' words: it runs from "Исключения:"
// to the end of its sentence.
QString WithoutExceptions(QString text) {
  static const QRegularExpression list(
      "исключения:[^.]*",
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  return text.remove(list);
}

struct Word {
  QString Shown;  // as written, for the message
  QString Key;    // lower case, "ё" as "е", no hyphens: "о-го-род" is "огород"
  QChar Mark;     // kGap, kItem or none
};

// Words with their inner hyphens; a piece with a hyphen at either end
// ("кое-", "-раст-") names a part of a word, not a word, and is skipped.
std::vector<Word> Words(const QString& flat) {
  static const QRegularExpression word(R"(-?[\p{L}\x{1}\x{2}]+(?:-[\p{L}\x{1}\x{2}]+)*-?)",
                                       QRegularExpression::UseUnicodePropertiesOption);
  std::vector<Word> words;
  for (auto it = word.globalMatch(flat); it.hasNext();) {
    QString shown = it.next().captured();
    if (shown.startsWith('-') || shown.endsWith('-')) continue;
    const QChar mark = shown.contains(kGap) ? kGap : shown.contains(kItem) ? kItem : QChar();
    shown.remove(kGap).remove(kItem);
    QString key = shown.toLower().replace(QChar(0x451), QChar(0x435)).remove('-');
    if (key.size() >= 3) words.push_back({shown, key, mark});
  }
  return words;
}

// Two forms of one word: the same, or the same beginning of four letters or
// more with endings of at most four ("растение" and "растения", "ненавидеть"
// and "ненавижу"); a shared prefix alone ("пере-") does not count.
bool SameWord(const QString& a, const QString& b) {
  if (a == b) return true;
  qsizetype common = 0;
  while (common < a.size() && common < b.size() && a[common] == b[common]) ++common;
  return common >= 4 && a.size() - common <= 4 && b.size() - common <= 4;
}

// Where a page gives away its answers, one line for each, naming the word
// shown and the answer it gives.
QStringList GivenAway(const QString& document) {
  const QStringList parts = QString(document).remove('\r').replace('\n', ' ').split("<~~~>");
  const auto body = Words(Flatten(parts.value(2)));
  const auto hint = Words(WithoutExceptions(Flatten(parts.value(1))));
  const auto header = Words(Flatten(parts.value(0)));
  QStringList found;
  const auto compare = [&](const std::vector<Word>& shown, const char* where, bool gapsOnly) {
    for (const Word& text : shown) {
      if (!text.Mark.isNull()) continue;
      for (const Word& item : body)
        if ((item.Mark == kGap || (!gapsOnly && item.Mark == kItem)) && SameWord(text.Key, item.Key))
          found << QString("%1 «%2» answers «%3»").arg(where, text.Shown, item.Shown);
    }
  };
  compare(header, "the task's", false);
  compare(hint, "the hint's", false);
  compare(body, "the text's", true);
  found.removeDuplicates();
  return found;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(CourseAnswers, NoPageGivesAwayItsAnswers) {
  int documents = 0;
  for (const auto& entry : fs::recursive_directory_iterator(COURSE_SOURCE_DIR)) {
    if (entry.path().extension() != ".cml") continue;
    ++documents;
    const QStringList found = GivenAway(QString::fromStdString(ReadAll(entry.path())));
    EXPECT_TRUE(found.isEmpty()) << entry.path() << ":\n" << found.join('\n').toStdString();
  }
  EXPECT_GT(documents, 10);
}

// The check itself: each row is a page and what it gives away, if anything.
TEST(CourseAnswers, FindsWordsThatAnswerAnItem) {
  const struct {
    const char* Page;
    const char* Found;
  } rows[] = {
      {"Т<~~~>л<b>е</b>сок — л<b>е</b>с<~~~>Мы пошли в л<edit width=1 answer=е>сок.",
       "the hint's «лесок» answers «лесок»"},
      {"Т<~~~>з<b>е</b>ленеть<~~~><editable Уже <error text=зиленела answer=зеленела> трава.>",
       "the hint's «зеленеть» answers «зеленела»"},
      {"Т<~~~>Правило.<~~~><parmanager <paragraph 1 С д<edit answer=е>душкой.> <paragraph 2 Дедушка спал.>>",
       "the text's «Дедушка» answers «дедушкой»"},
      {"Т<~~~>Например: <b>не весело, а грустно</b>.<~~~>Было <together text=не answer=1>весело, а грустно.",
       "the hint's «весело» answers «весело»"},
      {"Т<~~~>По слогам: <b>о-го-род</b>.<~~~><memory В <memolabel text=огороде> росла капуста.>",
       "the hint's «о-го-род» answers «огороде»"},
      {"Т<~~~><b>при</b>ехать<~~~>Он <prefix text=приехал answer=3> вчера.",
       "the hint's «приехать» answers «приехал»"},
      {"Т<~~~>Например, <b>ночь</b>.<~~~><checkbox caption=\"ночь\" answer=1>",
       "the hint's «ночь» answers «ночь»"},
      {"Впишите слово огород.<~~~>Правило.<~~~>В <memolabel text=огороде> росла капуста.",
       "the task's «огород» answers «огороде»"},
      // Lists of exceptions, parts of words and shared prefixes are allowed.
      {"Т<~~~>Исключения: ц<b>ы</b>плёнок, цыц.<~~~>Бегал ц<choose char=иы answer=ы>плёнок.", ""},
      {"Т<~~~>Слова с <b>кое-</b> пишутся через дефис.<~~~>Мы <together text=кое answer=2>что взяли.", ""},
      {"Т<~~~><b>пере</b>писать<~~~>Кот <prefix text=перепрыгнул answer=4> забор.", ""},
      {"Т<~~~>Корень <b>-раст-</b>: <b>подр<b>а</b>стать</b>.<~~~>Цветы р<edit answer=а>стут.", ""},
  };
  for (const auto& row : rows)
    EXPECT_EQ(GivenAway(QString::fromUtf8(row.Page)).join('\n').toStdString(), row.Found) << row.Page;
}
