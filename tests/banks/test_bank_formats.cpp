// The readers and writers of question banks in-process: HTML and Markdown made plain, and a
// full topic of varied texts through each format and back.
#include "banks/bank_format.h"
#include "banks/csv_questions.h"
#include "banks/html_text.h"
#include "banks/question_bank.h"
#include "topics/regpre.h"

#include <QTest>

#include <random>

using namespace trasvelo;
using namespace trasvelo::banks;

namespace {

// The expected values of `unshowable` for the three kinds of loss. The HTML rows and the rows of
// the other formats share them, so a change of the converter's wording is followed here once.
const QString Image = QStringLiteral("una imagen");
const QString Media = QStringLiteral("un vídeo o un sonido");
const QString Formula = QStringLiteral("una fórmula");

// A text of up to `longest` characters of letters, the signs the formats escape or mark up,
// the code page's own letters and, with `breaks`, line breaks; it begins and ends with a
// letter, since spaces and line breaks at the ends are what no format keeps.
QString randomText(std::mt19937& random, int longest, bool breaks) {
    // The letters are there to collide with the formats' syntax: separators, escapes, tags,
    // brackets and a tab. Chance can also put `$$` twice or `\(` before `\)` in one text, which
    // reads as a formula; makeTopic() draws such a question again.
    static const QString alphabet = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 ~=#{}:\\%<>&\"'/"
        "[]()$€ñÑáéíóúü¿¡«»‰—…\t.,;-_*");
    // From 1 to `longest` characters, so the loop below runs at least once.
    const int length = 1 + int(random() % unsigned(longest));
    QString text;
    while (text.size() < length) {
        if (breaks && random() % 40 == 0)
            text += QStringLiteral("\r\n");
        else
            text += alphabet.at(qsizetype(random() % unsigned(alphabet.size())));
    }
    // A break adds two characters, so the text can overshoot by one: with `longest` 80, a break
    // drawn at 79 characters makes 81. The cut to 80 then leaves a lone "\r" at the end, and
    // trimming, which must come after the cut, takes it away.
    text = text.left(longest).trimmed();
    // A draw of nothing but spaces, tabs or breaks trims to nothing; the letter keeps the field
    // filled.
    return text.isEmpty() ? QStringLiteral("a") : text;
}

// A full topic of varied questions, every one of which the three formats hold (Aiken too,
// without `breaks`): the few texts that one of them cannot hold (those that happen to hold a
// formula's marks) are drawn again, and `drawn` counts every question drawn, so that a test
// sees how many were drawn again.
struct GeneratedTopic {
    // The records of all the questions one after another, as a topic file holds them.
    QByteArray records;
    // Kept questions and rejected ones together. aFullTopicComesBack() accepts at most 32767 +
    // 32767 / 1000 = 32799, that is, 32 questions drawn again.
    int drawn = 0;
};

// Draws each question until the export accepts it, then appends its record. The seeds are fixed
// and the numbers are taken from the generator with a plain remainder, not through a library
// distribution, so every run makes the same topic and a failure can be repeated. A change in the
// order or number of draws changes all the texts that follow.
GeneratedTopic makeTopic(bool breaks) {
    std::mt19937 random(breaks ? 20261217 : 17);
    GeneratedTopic made;
    QByteArray& topic = made.records;
    // Room for the whole topic at once: at 2400 bytes a record, some 78 million bytes that would
    // otherwise be moved again and again as the array grows.
    topic.reserve(qsizetype(MaxQuestionsInFile) * RegPre::RecordLength);
    for (int i = 0; i < MaxQuestionsInFile; ++i) {
        TopicTexts q;
        for (;;) {
            // Counted before the check, so rejected draws are included. A rejected question is
            // drawn again whole, all four texts, and as the generator has moved on the new ones
            // differ.
            ++made.drawn;
            // Some texts as long as a field holds, most short.
            // As the topic gives them back: without the fill spaces at the end.
            for (size_t f = 0; f < 4; ++f)
                q[f] =
                    trimTrailingSpaces(randomText(random, random() % 50 == 0 ? 600 : 80, breaks));
            bool fits = true;
            // One topic has to serve every format it will be tested with, so a text that a single
            // format refuses is dropped for all. With line breaks Aiken is left out of the check,
            // since its test takes the topic made without them.
            for (BankFormat format : {BankFormat::Gift, BankFormat::Aiken, BankFormat::MoodleXml}) {
                if (!breaks || format != BankFormat::Aiken)
                    fits = fits && exportProblems(q, format, false).isEmpty();
            }
            if (fits)
                break;
        }
        // The record is made by the program's own class, so the bytes compared at the end of the
        // round trip are those the program itself would store.
        RegPre r;
        r.set(q[0], q[1], q[2], q[3]);
        topic += r.toBytes();
    }
    return made;
}

// The first call makes both topics, whichever is asked for, and so takes the time of both; later
// calls only choose. The reference stays valid until the program ends, and the tests of GIFT and
// Moodle XML read the very same records.
const GeneratedTopic& generatedTopic(bool breaks) {
    static const GeneratedTopic withBreaks = makeTopic(true);
    static const GeneratedTopic withoutBreaks = makeTopic(false);
    return breaks ? withBreaks : withoutBreaks;
}

} // namespace

// Qt Test runs each slot once for every row of the slot named like it with `_data`, and QFETCH
// takes the columns by name, so a column's name and type must be the same in both. The first three
// pairs test the conversion of one text; the last two take whole banks through reading, writing
// and assembling.
class TestBankFormats : public QObject {
    Q_OBJECT
  private slots:
    void htmlMadePlain_data();
    void htmlMadePlain();
    void languageVariants_data();
    void languageVariants();
    void otherFormatsMadePlain_data();
    void otherFormatsMadePlain();
    void aFullTopicComesBack_data();
    void aFullTopicComesBack();
    void aTopicOfMoreThanItHoldsIsRefused_data();
    void aTopicOfMoreThanItHoldsIsRefused();
};

// `text` is what is left to show, and `unshowable` names what plain text had to lose. The rows go
// from layout to media and formulas, then to signs that only look like markup, and end with
// superscripts and subscripts.
void TestBankFormats::htmlMadePlain_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unshowable");
    // The two line breaks between the paragraphs are only layout of the source: they add no blank
    // line.
    QTest::newRow("paragraphs and references")
        << "<p>Hola &amp; <b>adi&oacute;s</b></p>\n\n<p>Dos</p>"
        << "Hola & adiós\r\nDos"
        << "";
    QTest::newRow("line breaks") << "a<br>b<br/>c<BR>d"
                                 << "a\r\nb\r\nc\r\nd"
                                 << "";
    QTest::newRow("spaces collapse") << "  uno   dos\n\t tres  "
                                     << "uno dos tres"
                                     << "";
    QTest::newRow("a form feed is a space too") << "uno\fdos"
                                                << "uno dos"
                                                << "";
    QTest::newRow("other control characters are nothing") << "u\x01no"
                                                          << "uno"
                                                          << "";
    QTest::newRow("an empty paragraph is no line") << "<p>a</p><p></p><p>b</p>"
                                                   << "a\r\nb"
                                                   << "";
    // Together with the row before: a paragraph counts as a line only if it holds something, and a
    // break or a no-break space is enough.
    QTest::newRow("a paragraph of a break is a blank line") << "<p>a</p><p><br></p><p>b</p>"
                                                            << "a\r\n\r\nb"
                                                            << "";
    QTest::newRow("a paragraph of a no-break space too") << "<p>a</p><p>&nbsp;</p><p>b</p>"
                                                         << "a\r\n\r\nb"
                                                         << "";
    // The collapsing of white space passes them over, so the pair in the middle stays two; only
    // the one at the end is trimmed.
    QTest::newRow("no-break spaces stay, but not at the end") << "&nbsp;x&nbsp;&nbsp;y&nbsp;"
                                                              << " x  y"
                                                              << "";
    // Inside the element the line break and the two spaces of indentation stay. After it "c"
    // begins a line of its own, and there "c  d\n  e" collapses to "c d e".
    QTest::newRow("preformatted text keeps its spaces, and only its own")
        << "<pre>a\n  b</pre>c  d\n  e"
        << "a\r\n  b\r\nc d e"
        << "";
    // Numbers count within their own list. The inner list opens inside item 2, yet its item goes
    // on a new line, with a bullet and no indentation.
    QTest::newRow("lists")
        << "<ul><li>uno</li><li>dos</li></ul><ol><li>a</li><li>b<ul><li>c</li></ul></li></ol>"
        << "• uno\r\n• dos\r\n1. a\r\n2. b\r\n• c"
        << "";
    QTest::newRow("a table")
        << "<table><tr><th>País</th><th>Capital</th></tr><tr><td>Perú</td><td>Lima</td></tr>"
           "</table>"
        << "País\tCapital\r\nPerú\tLima"
        << "";
    QTest::newRow("signs that are no markup") << "¿Es 3 < 5 & 4 > 2?"
                                              << "¿Es 3 < 5 & 4 > 2?"
                                              << "";
    // Named, decimal and hexadecimal references give the same sign; an unknown name is left as
    // written, its "&" and ";" included.
    QTest::newRow("references of every kind") << "&euro; &#8364; &#x20AC; &laquo;&raquo; &bogus;"
                                              << "€ € € «» &bogus;"
                                              << "";
    QTest::newRow("comments, scripts and styles are no text")
        << "<!-- nota -->x<script>alert(1)</script><style>p{color:red}</style>"
        << "x"
        << "";
    QTest::newRow("blank lines at the ends go") << "<br><br>a<br><br>"
                                                << "a"
                                                << "";
    QTest::newRow("unclosed elements") << "<p>a<p>b<div>c"
                                       << "a\r\nb\r\nc"
                                       << "";
    // A link by itself loses nothing. It is reported only if it leads to sound or video, as in the
    // rows further down.
    QTest::newRow("a link to a document keeps its text")
        << "Lea <a href=\"@@PLUGINFILE@@/tema.pdf\">el tema</a>."
        << "Lea el tema."
        << "";
    // The spaces on both sides of the removed image meet and collapse into one. The `alt` text is
    // not put in its place.
    QTest::newRow("an image") << "Mire: <img src=\"a.png\" alt=\"un mapa\"> ¿Qué es?"
                              << "Mire: ¿Qué es?" << Image;
    QTest::newRow("a drawing") << "<svg><circle r=\"4\"/></svg>x"
                               << "x" << Image;
    // What the element holds is the fallback for browsers that cannot play it, so it does not
    // become part of the question.
    QTest::newRow("a video") << "<video src=\"a.mp4\">Su navegador no lo muestra</video>"
                             << "" << Media;
    QTest::newRow("a sound") << "<audio controls><source src=\"a.ogg\"></audio>"
                             << "" << Media;
    QTest::newRow("a frame") << "<iframe src=\"https://example.org\"></iframe>"
                             << "" << Media;
    QTest::newRow("an object") << "<object data=\"a.swf\"></object>"
                               << "" << Media;
    // The extension is recognised in capitals and with a query after it: ".MP3?time=1" still
    // counts as a sound. The link's words are kept all the same.
    QTest::newRow("a link to a sound")
        << "<a href=\"@@PLUGINFILE@@/grabacion.MP3?time=1\">grabación</a>"
        << "grabación" << Media;
    QTest::newRow("a link to a video site") << "<a href=\"https://youtu.be/abc\">vídeo</a>"
                                            << "vídeo" << Media;
    // MathML is removed as well as reported, while the TeX of the rows below stays in the text,
    // marks and all, and is reported too.
    QTest::newRow("MathML") << "<math><mi>x</mi></math> vale"
                            << "vale" << Formula;
    QTest::newRow("TeX between $$") << "¿Cuánto es $$\\frac{1}{2}$$?"
                                    << "¿Cuánto es $$\\frac{1}{2}$$?" << Formula;
    QTest::newRow("TeX between \\( \\)") << "\\(x^2\\)"
                                         << "\\(x^2\\)" << Formula;
    // The opening and closing marks match although their case differs.
    QTest::newRow("TeX of the tex filter") << "[TEX]x[/tex]"
                                           << "[TEX]x[/tex]" << Formula;
    QTest::newRow("one dollar sign is money") << "Cuesta $$5"
                                              << "Cuesta $$5"
                                              << "";
    // A "<" that opens no element the parser knows is the sign itself, never a cut.
    QTest::newRow("a < before letters that are no element") << "¿Es cierto que a<b y b<c?"
                                                            << "¿Es cierto que a<b y b<c?"
                                                            << "";
    // Both "p" and "b" are known elements, but no ">" ends either tag, so every character stays.
    QTest::newRow("a < of an element never closed") << "x<p y, <b"
                                                    << "x<p y, <b"
                                                    << "";
    QTest::newRow("a < of an unknown element") << "si x<y>z"
                                               << "si x<y>z"
                                               << "";
    // "<b y b" is cut off by the "<" of "<c", and that one by the "<" of "<p>", so both are text.
    // Only "<p>" is a tag, and it puts "Elija." on a line of its own.
    QTest::newRow("a < whose tag another < interrupts") << "¿a<b y b<c? <p>Elija.</p>"
                                                        << "¿a<b y b<c?\r\nElija."
                                                        << "";
    // Neither the "<" nor the ">" between the quotes ends or interrupts the tag; were the first
    // ">" taken as its end, `c">` would leak into the text.
    QTest::newRow("signs inside a quoted value") << "<span title=\"a<b>c\">d</span> e"
                                                 << "d e"
                                                 << "";
    // Each "<" is looked at once: thousands of them that close nothing take no time.
    QTest::newRow("many a < that closes nothing")
        << QString("<b x='").repeated(20000) << QString("<b x='").repeated(20000) << "";
    // The counterpart of the rows above: leaving stray signs alone must not stop true tags from
    // working. The comment vanishes and the spaces around it go with the trimming at the end.
    QTest::newRow("known elements, closed, stay elements")
        << "a<b>b</b> <span title=\"1 > 0\">c</span> <!-- d --> <video src=\"v.mp4\"></video>"
        << "ab c" << Media;
    QTest::newRow("superscripts the code page has") << "x<sup>2</sup> y<sup>3</sup> 1<sup>a</sup>"
                                                    << "x² y³ 1ª"
                                                    << "";
    // The superscript is left out and quoted in the report. Run together, the text would read
    // "210", another number altogether.
    QTest::newRow("a superscript it has not") << "2<sup>10</sup>"
                                              << "2"
                                              << "el superíndice «10»";
    QTest::newRow("a subscript") << "H<sub>2</sub>O"
                                 << "HO"
                                 << "el subíndice «2»";
}

// No row holds language variants, so a notice here would mean that the converter saw some where
// there are none.
void TestBankFormats::htmlMadePlain() {
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(QString, unshowable);
    const PlainText plain = htmlToPlainText(html);
    QCOMPARE(plain.text, text);
    QCOMPARE(plain.unshowable, unshowable);
    QCOMPARE(plain.notice, QString());
}

void TestBankFormats::languageVariants_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("notice");
    // The notice lists the languages in the order they appear, then the one taken, by its own
    // code.
    QTest::newRow("the Spanish one")
        << "<p><span class=\"multilang\" lang=\"en\">Hello</span>\n<span class=\"multilang\" "
           "lang=\"es\">Hola</span></p>"
        << "Hola"
        << "tiene el texto en varios idiomas (en, es) y se toma el español, «es»";
    // "es_mx" counts as Spanish, and ", amigo", which stands outside the variants, belongs to the
    // text whichever is chosen.
    QTest::newRow("the old element of the filter, Spanish of a country")
        << "<lang lang=\"en\">Hello</lang><lang lang=\"es_mx\">Hola</lang>, amigo"
        << "Hola, amigo"
        << "tiene el texto en varios idiomas (en, es_mx) y se toma el español, «es_mx»";
    // The filter's class is found among several in the attribute, and whether `lang` comes before
    // or after it makes no difference.
    QTest::newRow("none Spanish: the first")
        << "<span lang=\"fr\" class=\"multilang other\">Bonjour</span><span lang=\"en\" "
           "class=\"multilang\">Hello</span>"
        << "Bonjour"
        << "tiene el texto en varios idiomas (fr, en), ninguno en español, y se toma el primero, "
           "«fr»";
    QTest::newRow("one alone is the text")
        << "<span class=\"multilang\" lang=\"en\">Hello</span> amigo"
        << "Hello amigo"
        << "";
    // Without the class these are two ordinary pieces of text, so both stay and there is no choice
    // to notify.
    QTest::newRow("a span of a language without the filter's class")
        << "<span lang=\"en\">Hello</span> <span lang=\"es\">Hola</span>"
        << "Hello Hola"
        << "";
}

// The variants of the platform's multi-language filter: never the concatenation.
void TestBankFormats::languageVariants() {
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(QString, notice);
    const PlainText plain = htmlToPlainText(html);
    QCOMPARE(plain.text, text);
    QCOMPARE(plain.notice, notice);
    QCOMPARE(plain.unshowable, QString());
}

// The format travels as an int, made from the enumeration here and turned back into it by the
// test.
void TestBankFormats::otherFormatsMadePlain_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unshowable");
    const int plain = int(TextFormat::Plain);
    const int moodle = int(TextFormat::Moodle);
    const int markdown = int(TextFormat::Markdown);
    // Tags, references and double spaces all stay: nothing is read as markup. Formulas are still
    // looked for, as the next row shows.
    QTest::newRow("plain text is as it is") << plain << "<b>a</b> &amp;  b\r\nc"
                                            << "<b>a</b> &amp;  b\r\nc"
                                            << "";
    QTest::newRow("plain text with a formula") << plain << "\\[x\\]"
                                               << "\\[x\\]" << Formula;
    // The lone "\n" comes out as "\r\n", and the empty line between "d" and "e" is kept; in HTML
    // both would have been mere spaces.
    QTest::newRow("auto-format: its line breaks are breaks, its HTML is HTML")
        << moodle << "a\nb <b>c</b> d\r\n\r\ne"
        << "a\r\nb c d\r\n\r\ne"
        << "";
    // A line break next to a tag is a space, and the tags' own layout makes the lines.
    QTest::newRow("auto-format: a line break next to a tag is a space")
        << moodle << "<b>a</b>\nb\n<i>c</i>\r\n\r\nd"
        << "a b c d"
        << "";
    QTest::newRow("auto-format: paragraphs on lines of their own")
        << moodle << "<p>Lea:</p>\n<p>¿Qué río?</p>\n\n<ul>\n  <li>uno</li>\n  <li>dos</li>\n</ul>"
        << "Lea:\r\n¿Qué río?\r\n• uno\r\n• dos"
        << "";
    QTest::newRow("Markdown") << markdown << "**a** y *b*\nc"
                              << "a y b c"
                              << "";
    // Two spaces before the line break make it a true break; in the row above, without them, it is
    // only a space.
    QTest::newRow("Markdown: a hard break and a list")
        << markdown << "línea  \nsiguiente\n\n- uno\n- dos"
        << "línea\r\nsiguiente\r\n• uno\r\n• dos"
        << "";
    QTest::newRow("Markdown: an image") << markdown << "Mire ![mapa](m.png)"
                                        << "Mire" << Image;
    // HTML within Markdown goes through the same conversion, so its image is reported like one
    // written in Markdown.
    QTest::newRow("Markdown: HTML inside") << markdown << "a <img src=\"x.png\"> b"
                                           << "a b" << Image;
}

void TestBankFormats::otherFormatsMadePlain() {
    QFETCH(int, format);
    QFETCH(QString, raw);
    QFETCH(QString, text);
    QFETCH(QString, unshowable);
    const PlainText plain = plainTextOf(raw, TextFormat(format));
    QCOMPARE(plain.text, text);
    QCOMPARE(plain.unshowable, unshowable);
}

void TestBankFormats::aFullTopicComesBack_data() {
    QTest::addColumn<int>("format");
    QTest::newRow("GIFT") << int(BankFormat::Gift);
    QTest::newRow("Aiken") << int(BankFormat::Aiken);
    QTest::newRow("Moodle XML") << int(BankFormat::MoodleXml);
}

// 32,767 questions of varied texts, some of 600 characters, written and read again: the same
// records, byte for byte.
void TestBankFormats::aFullTopicComesBack() {
    QFETCH(int, format);
    const BankFormat f = BankFormat(format);
    // Only Aiken takes the topic without line breaks. Held by reference, as a copy would be
    // pointless for so large a topic.
    const GeneratedTopic& generated = generatedTopic(f != BankFormat::Aiken);
    const QByteArray& topic = generated.records;
    // The texts are picked with the export's own check: were it to refuse more than the few
    // texts a format truly cannot hold (the rare ones with a formula's marks, some twenty),
    // the ones it refuses would drop out of the test unseen.
    QVERIFY2(generated.drawn <= MaxQuestionsInFile + MaxQuestionsInFile / 1000,
             qPrintable(QStringLiteral("%1 questions drawn for %2 kept")
                            .arg(generated.drawn)
                            .arg(MaxQuestionsInFile)));
    const QList<TopicTexts> texts = TopicFile(topic).allTexts();
    QCOMPARE(texts.size(), MaxQuestionsInFile);
    const QByteArray written = writeBank(f, texts);
    // Reading and assembling are checked apart: a question lost or refused by the reader shows
    // here, before the records are made.
    const Bank bank = readBank(f, written);
    QCOMPARE(bank.problems.size(), 0);
    QCOMPARE(bank.questions.size(), MaxQuestionsInFile);
    const BankImport back = assembleTopics(bank, BankOptions());
    QCOMPARE(back.problems.size(), 0);
    QCOMPARE(back.notices.size(), 0);
    QCOMPARE(back.topics.size(), 1);
    QCOMPARE(back.topics.first().count, MaxQuestionsInFile);
    // The comparison covers fill, encoding and order of the questions at once; a failure says only
    // that the records differ, not where.
    QVERIFY(back.topics.first().records == topic);
    // The format is also recognised from the written bytes alone, with no file name to help.
    QCOMPARE(recogniseFormat(written), f);
}

void TestBankFormats::aTopicOfMoreThanItHoldsIsRefused_data() {
    QTest::addColumn<bool>("byCategory");
    QTest::addColumn<QString>("problem");
    QTest::newRow("one topic") << false
                               << "el banco tiene 32768 preguntas y un temario no puede tener "
                                  "más de 32767";
    QTest::newRow("a category") << true
                                << "la categoría «Grande» tiene 32768 preguntas y un temario no "
                                   "puede tener más de 32767";
}

// A topic holds 32,767 questions: a bank that would give one more is refused, at the line of
// its first question (or of its category), and no records of the questions past the limit
// are ever made.
void TestBankFormats::aTopicOfMoreThanItHoldsIsRefused() {
    QFETCH(bool, byCategory);
    QFETCH(QString, problem);
    Bank bank;
    // One question serves for all: the loop below changes only its line numbers before each copy
    // is appended.
    BankQuestion q;
    q.category = QStringLiteral("Grande");
    q.categoryLine = 1;
    q.question.text = QStringLiteral("Q");
    for (const char* answer : {"a", "b", "c"}) {
        BankAnswer a;
        a.text.text = QLatin1String(answer);
        // The list is empty only at the first turn, so "a" gets 100 and is the right answer, and
        // "b" and "c" get 0.
        a.fraction = q.answers.isEmpty() ? 100 : 0;
        q.answers.append(a);
    }
    for (int i = 0; i <= MaxQuestionsInFile; ++i) {
        q.line = q.question.line = i + 2;
        bank.questions.append(q);
    }
    BankOptions options;
    options.byCategory = byCategory;
    const BankImport im = assembleTopics(bank, options);
    // One problem for the whole bank or category, not one for each question too many.
    QCOMPARE(im.problems.size(), 1);
    QCOMPARE(im.problems.first().line, byCategory ? 1 : 2);
    QCOMPARE(im.problems.first().text, problem);
    QCOMPARE(im.topics.size(), 0);
}

// The class with Q_OBJECT is declared in a source file, so the code moc makes for it has to be
// included after it; without that the program does not link.
QTEST_MAIN(TestBankFormats)
#include "test_bank_formats.moc"
