#include "banks/csv_questions.h"

#include "banks/text_file.h"
#include "explanations/explanation_text.h"
#include "topics/field_text.h"

#include "resources/catalogue.h"
#include "topics/cp1252.h"
#include "topics/regpre.h"

#include <QRegularExpression>

#include <algorithm>

#include <csv.h>

namespace trasvelo::banks {
namespace {

constexpr int FieldLength = RegPre::FieldLength;

// The longest cell that is read, in bytes: some ten times a full field in UTF-8 (600
// characters, each of up to 3 bytes), so that a field a little too long is still measured.
// A longer one (a whole file in one cell, as after quotes never closed) stops the reading:
// its bytes are never gathered, and the memory stays within a few times a field's.
constexpr qsizetype MostCellBytes = 16 * 1024;

// The longest cell of an explanation: MostExplanationChars characters of up to 3 bytes each
// and some room, so that one a little too long is still measured.
constexpr qsizetype MostExplanationCellBytes = 64 * 1024;

// The input is handed to libcsv in pieces of at most this many bytes, so that a cell past
// MostCellBytes is seen before much more of it is gathered.
constexpr qsizetype PieceBytes = 64 * 1024;

// A row keeps its first six cells: four, the explanation's, and one to say where the one past
// them begins. The others are only counted (a line of a million commas would otherwise make a
// million cells).
constexpr int CellsKept = 6;

// The cell of the explanation, from 0.
constexpr int ExplanationCell = 4;

bool isBreak(char c) {
    return c == '\n' || c == '\r';
}

// libcsv trims spaces and tabs around unquoted cells by default; a cell keeps them here,
// since they are part of what the spreadsheet holds.
int noSpaces(unsigned char) {
    return 0;
}

// The more frequent of ';' and ',' outside quotes in the first row; ',' on a tie.
char firstRowSeparator(const QByteArray& csv) {
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    for (char c : csv) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && isBreak(c))
            break;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

// A header word as it is compared: no spaces, any letter case.
QString headerKey(QString word) {
    word.removeIf([](QChar c) { return c.isSpace(); });
    return word.toCaseFolded();
}

bool isOneOf(const QString& cell, const QStringList& words) {
    const QString key = headerKey(cell);
    return std::any_of(words.begin(), words.end(),
                       [&key](const QString& w) { return headerKey(w) == key; });
}

// What a first row is: a header of four cells, each a header word of its column; one of
// five, the fifth naming the explanation's column; or no header. Only header words make a
// header, each in its own column, so a first question whose text is "Pregunta" is never
// dropped as one. Spaces do not count, inside a word either: "Incorrecta 1" is how a person
// types the header in a spreadsheet.
enum class Header { None, Four, Explained };

Header headerOf(const QStringList& cells) {
    if (cells.size() != 4 && cells.size() != 5)
        return Header::None;
    for (int i = 0; i < 4; ++i) {
        if (!isOneOf(cells.at(i), headerWords(i)))
            return Header::None;
    }
    if (cells.size() == 4)
        return Header::Four;
    return isOneOf(cells.at(ExplanationCell), explanationHeaderWords()) ? Header::Explained
                                                                        : Header::None;
}

// The cells of one line split at `separator`, a quoted cell's quotes taken off.
QStringList lineCells(QStringView line, QChar separator) {
    QStringList cells{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                cells.last() += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == separator && !quoted) {
            cells.append(QString());
        } else {
            cells.last() += c;
        }
    }
    return cells;
}

// The captions of the four boxes, as the main window's instruction line shows them while
// adding and editing: "Introduzca: 1-Pregunta  2-Respuesta correcta  …".
const QStringList& boxCaptions() {
    static const QStringList captions = [] {
        QStringList found(4);
        static const QRegularExpression item(QStringLiteral("([1-4])-([^ .]+(?: [^ .]+)*)"));
        QRegularExpressionMatchIterator it = item.globalMatch(msg(10));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            found[m.captured(1).toInt() - 1] = m.captured(2);
        }
        return found;
    }();
    return captions;
}

// A cell that holds no letter, digit or sign. The plain bytes answer for most cells; the
// rest are decoded, since a no-break space is blank too.
bool blankCell(const QByteArray& cell, bool utf8) {
    for (char c : cell) {
        const auto u = static_cast<unsigned char>(c);
        if (u > 0x20 && u < 0x7F)
            return false;
    }
    return (utf8 ? QString::fromUtf8(cell) : cp1252::decode(cell)).trimmed().isEmpty();
}

// Receives libcsv's cells and rows and turns each row into a record, keeping track of the
// line on which every cell starts. The input is fed one line at a time (each piece ends
// just after a CR or LF), so a row or a cell always begins at the start of a piece or right
// after a separator seen in the current piece. With `shapeOnly` it only counts the rows
// and reports those without four cells, to weigh a separator.
class RowReader {
  public:
    RowReader(CsvQuestions& out, bool utf8, bool shapeOnly = false)
        : out_(out), utf8_(utf8), shapeOnly_(shapeOnly) {}

    int line = 1;           // line of the piece being fed
    bool rowOpen = false;   // a row has begun and has not ended yet
    int nextCellLine = 1;   // line on which the next cell begins
    int rows = 0;           // rows that are not blank
    int rowsWhole = 0;      // of them, those with four cells (or five, the explanation's)
    bool explained = false; // the header names the fifth column, the explanation

    void startRow() {
        rowOpen = true;
        nextCellLine = line;
    }
    int cellCount() const { return int(cells_.size()) + cellsNotKept_; }

    // The longest the cell being read may be: an explanation's is longer.
    qsizetype cellLimit() const {
        return explained && cellCount() == ExplanationCell ? MostExplanationCellBytes
                                                           : MostCellBytes;
    }

    void cell(const void* data, size_t size) {
        if (stopped_)
            return;
        if (qsizetype(size) > cellLimit()) { // ended within the piece that made it so long
            cellTooLong(false);
            return;
        }
        const QByteArray bytes =
            data ? QByteArray(static_cast<const char*>(data), qsizetype(size)) : QByteArray();
        if (cells_.size() < CellsKept) {
            cells_.append(bytes);
            cellLines_.append(nextCellLine);
        } else {
            ++cellsNotKept_;
            blankNotKept_ = blankNotKept_ && blankCell(bytes, utf8_);
        }
        nextCellLine = line;
    }

    // A cell longer than MostCellBytes, which stops the reading: nothing after it counts.
    // The shape of the rows before it still weighs a separator.
    void cellTooLong(bool quoted) {
        if (stopped_)
            return;
        stopped_ = true;
        if (shapeOnly_)
            return;
        const bool explanation = cellLimit() == MostExplanationCellBytes;
        add(nextCellLine, cellCount() + 1,
            QStringLiteral("la celda pasa de %1 bytes, y %2 guarda %3 caracteres; no se lee "
                           "más%4")
                .arg(
                    QString::number(cellLimit()),
                    explanation ? QStringLiteral("una explicación") : QStringLiteral("un campo"),
                    QString::number(explanation ? explanations::MostExplanationChars : FieldLength),
                    quoted ? QStringLiteral(" (¿faltan las comillas que cierran la celda?)")
                           : QString()));
    }

    bool stopped() const { return stopped_; }

    void rowEnd() {
        if (stopped_)
            return;
        rowOpen = false;
        const QList<QByteArray> cells = std::exchange(cells_, {});
        const QList<int> lines = std::exchange(cellLines_, {});
        const int cellsNotKept = std::exchange(cellsNotKept_, 0);
        const bool blankNotKept = std::exchange(blankNotKept_, true);
        if (allBlank(cells) && blankNotKept)
            return;
        ++rows;
        if (rows == 1) {
            const Header header = headerOf(cells);
            explained = header == Header::Explained;
            out_.explained = explained;
            if (!shapeOnly_) {
                out_.firstRowLine = lines.first();
                for (const QByteArray& c : cells)
                    out_.firstRow.append(decode(c));
                out_.header = header != Header::None;
            }
            if (explained) {
                ++rowsWhole;
                return;
            }
            if (out_.header)
                return;
        }
        const qsizetype count = cells.size() + cellsNotKept;
        const int most = explained ? 5 : 4;
        if (count < 4 || count > most) {
            const bool tooMany = count > most;
            add(tooMany ? lines.at(most) : lines.last(), tooMany ? most + 1 : int(count) + 1,
                QStringLiteral("la fila tiene %1 %2 y debe tener 4%3")
                    .arg(count)
                    .arg(count == 1 ? QStringLiteral("campo") : QStringLiteral("campos"))
                    .arg(explained ? QStringLiteral(", o 5 con la explicación") : QString()));
            return;
        }
        ++rowsWhole;
        if (shapeOnly_)
            return;
        ++out_.count;
        if (out_.count == MaxQuestionsInFile + 1)
            add(lines.first(), 1,
                QStringLiteral("un temario no puede tener más de %1 preguntas")
                    .arg(MaxQuestionsInFile));
        TopicRecord record;
        for (int i = 0; i < 4; ++i) {
            const QString text = decode(cells.at(i));
            record.storeBytes(i, checkedField(text, lines.at(i), i + 1));
            if (i == 0 && text.trimmed().isEmpty())
                add(lines.at(i), 1, QStringLiteral("la pregunta está en blanco"));
        }
        QString explanation;
        if (count == 5) {
            explanation = explanations::plainExplanation(decode(cells.at(ExplanationCell)));
            if (const QString problem = explanations::explanationProblem(explanation);
                !problem.isEmpty())
                add(lines.at(ExplanationCell), ExplanationCell + 1,
                    QStringLiteral("la explicación %1").arg(problem));
        }
        if (out_.problems.isEmpty()) {
            record.appendTo(out_.records);
            if (!explanation.isEmpty() || !out_.explanations.isEmpty()) {
                out_.explanations.resize(out_.count - 1); // "" for the questions before it
                out_.explanations.append(explanation);
            }
        }
    }

    void add(int atLine, int column, const QString& text) {
        keepProblem(out_.problems, out_.problemsNotKept, CsvProblem{atLine, column, text});
    }

  private:
    QString decode(const QByteArray& bytes) const {
        return utf8_ ? QString::fromUtf8(bytes) : cp1252::decode(bytes);
    }

    Header headerOf(const QList<QByteArray>& cells) const {
        if (cells.size() != 4 && cells.size() != 5)
            return Header::None;
        QStringList texts;
        for (const QByteArray& c : cells)
            texts.append(decode(c));
        return trasvelo::banks::headerOf(texts);
    }

    bool allBlank(const QList<QByteArray>& cells) const {
        return std::all_of(cells.begin(), cells.end(),
                           [this](const QByteArray& c) { return blankCell(c, utf8_); });
    }

    // The field's bytes (every line break of the cell as CR LF), or a problem for a
    // character outside the code page or a text that does not fit. A character's line is
    // the line of the file as a text editor numbers it: only CR, LF and CR LF end a line
    // there, so a U+2028 or U+2029, a line break of the field, starts no line of the file.
    QByteArray checkedField(const QString& cell, int firstLine, int column) {
        int line = firstLine;
        for (qsizetype i = 0; i < cell.size(); ++i) {
            const QChar c = cell.at(i);
            if (c == QLatin1Char('\n') ||
                (c == QLatin1Char('\r') &&
                 !(i + 1 < cell.size() && cell.at(i + 1) == QLatin1Char('\n'))))
                ++line;
            else if (c != QChar::LineSeparator && c != QChar::ParagraphSeparator &&
                     !cp1252::canEncode(c)) {
                add(line, column, notInCodePage(cell, i));
                return {};
            }
        }
        QByteArray bytes = cp1252::encode(withStoredLineBreaks(cell));
        if (bytes.size() > FieldLength) {
            add(firstLine, column,
                QStringLiteral("el texto ocupa %1 bytes y caben %2")
                    .arg(bytes.size())
                    .arg(FieldLength));
            return {};
        }
        return bytes;
    }

    CsvQuestions& out_;
    bool utf8_;
    bool shapeOnly_;
    QList<QByteArray> cells_; // the first CellsKept cells of the row being read
    QList<int> cellLines_;
    int cellsNotKept_ = 0;
    bool blankNotKept_ = true; // every cell not kept is blank
    bool stopped_ = false;     // at a cell too long to read
};

void onCell(void* data, size_t size, void* reader) {
    static_cast<RowReader*>(reader)->cell(data, size);
}

void onRow(int, void* reader) {
    static_cast<RowReader*>(reader)->rowEnd();
}

// Feeds the CSV to libcsv with `separator`, one line at a time, into `reader`.
void parse(const QByteArray& csv, char separator, RowReader& reader) {
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        reader.add(1, 1, QStringLiteral("no hay memoria para leer el archivo"));
        return;
    }
    csv_set_delim(&parser, static_cast<unsigned char>(separator));
    csv_set_space_func(&parser, noSpaces);
    bool broken = false;
    const qsizetype size = csv.size();
    for (qsizetype pos = 0; pos < size;) {
        qsizetype end = pos;
        const qsizetype longest = qMin(size, pos + PieceBytes);
        while (end < longest && !isBreak(csv.at(end)))
            ++end;
        if (end < longest)
            ++end; // the piece keeps its line break
        if (!reader.rowOpen && !(end - pos == 1 && isBreak(csv.at(pos))))
            reader.startRow();
        const size_t piece = size_t(end - pos);
        const bool whole =
            csv_parse(&parser, csv.constData() + pos, piece, onCell, onRow, &reader) == piece;
        if (qsizetype(parser.entry_pos) > reader.cellLimit())
            reader.cellTooLong(parser.quoted != 0);
        if (reader.stopped()) {
            broken = true;
            break;
        }
        if (!whole) {
            reader.add(reader.line, reader.cellCount() + 1,
                       csv_error(&parser) == CSV_EPARSE
                           ? QStringLiteral("comillas mal puestas: una celda entre comillas "
                                            "acaba en ellas, y unas comillas dentro se "
                                            "escriben dobles (\"\")")
                           : QStringLiteral("no hay memoria para leer el archivo"));
            broken = true;
            break;
        }
        const char last = csv.at(end - 1);
        if (last == '\n' || (last == '\r' && !(end < size && csv.at(end) == '\n')))
            ++reader.line;
        pos = end;
    }
    if (!broken && csv_fini(&parser, onCell, onRow, &reader) != 0)
        reader.add(reader.nextCellLine, reader.cellCount() + 1,
                   QStringLiteral("unas comillas abiertas no se cierran"));
    csv_free(&parser);
}

CsvQuestions readWith(const QByteArray& csv, char separator, bool utf8, SeparatorChoice choice) {
    CsvQuestions out;
    out.separator = separator;
    out.choice = choice;
    // Room for a record per line, so the records are not moved as they grow.
    const qsizetype lines = qMin<qsizetype>(csv.count('\n') + 1, MaxQuestionsInFile);
    reserveRecords(out.records, lines);
    RowReader reader(out, utf8);
    parse(csv, separator, reader);
    if (!out.sound()) {
        out.records.clear();
        out.explanations.clear();
    }
    return out;
}

// How the rows fall apart with one separator.
struct Shape {
    bool fourEverywhere = false; // every row that is not blank has four cells (or five, the
                                 // explanation's, under a header that names it), quotes sound
    int rows = 0;
    int rowsWhole = 0;
};

Shape shapeWith(const QByteArray& csv, char separator, bool utf8) {
    CsvQuestions scratch;
    RowReader reader(scratch, utf8, true);
    parse(csv, separator, reader);
    // A cell too long to read ends the rows weighed; the reading with the separator taken
    // says where it is.
    return {scratch.problems.isEmpty(), reader.rows, reader.rowsWhole};
}

const QByteArray Utf8Bom("\xEF\xBB\xBF");

} // namespace

QStringList headerWords(int column) {
    const QString caption = boxCaptions().value(column);
    QStringList words{QLatin1String(CsvHeader[column])};
    if (!caption.isEmpty())
        words << caption << QStringLiteral("%1-%2").arg(column + 1).arg(caption);
    return words;
}

QStringList explanationHeaderWords() {
    return {QStringLiteral("explicación"), QStringLiteral("explicacion"),
            QStringLiteral("feedback")};
}

bool beginsWithCsvHeader(const QString& text) {
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') &&
               text.at(end) != QLatin1Char('\r'))
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        if (!line.trimmed().isEmpty()) {
            for (QChar separator : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')}) {
                if (headerOf(lineCells(line, separator)) != Header::None)
                    return true;
            }
            return false;
        }
        start = end + 1;
    }
    return false;
}

namespace {

// The questions of CSV bytes in UTF-8 (`utf8`) or in Windows-1252.
CsvQuestions readCells(const QByteArray& csv, char separator, bool utf8) {
    if (separator)
        return readWith(csv, separator, utf8, SeparatorChoice::Given);
    // A decimal comma ("2,5") makes a semicolon file look like a comma file in its first
    // row, so the whole file decides.
    const Shape commas = shapeWith(csv, ',', utf8);
    const Shape semicolons = shapeWith(csv, ';', utf8);
    if (commas.fourEverywhere != semicolons.fourEverywhere)
        return readWith(csv, commas.fourEverywhere ? ',' : ';', utf8, SeparatorChoice::Found);
    if (commas.fourEverywhere) {
        if (commas.rows == 0 && semicolons.rows == 0) // nothing to tell them apart
            return readWith(csv, ',', utf8, SeparatorChoice::Found);
        CsvQuestions out;
        out.choice = SeparatorChoice::Ambiguous;
        return out;
    }
    const char likelier = commas.rowsWhole != semicolons.rowsWhole
                              ? (commas.rowsWhole > semicolons.rowsWhole ? ',' : ';')
                              : firstRowSeparator(csv);
    return readWith(csv, likelier, utf8, SeparatorChoice::Unclear);
}

} // namespace

CsvQuestions readQuestionsCsv(const QByteArray& input, char separator) {
    // UTF-8 (the byte-order mark aside) and Windows-1252 are read from the bytes as they
    // are; UTF-16 is read as the UTF-8 of its text, line for line the same.
    const TextFile file = readTextFile(input, false);
    if (!file.problem.isEmpty()) {
        CsvQuestions out;
        out.encoding = file.encoding;
        out.choice = SeparatorChoice::NotText;
        out.problems.append({file.problemLine, 0, file.problem});
        return out;
    }
    CsvQuestions out;
    if (file.encoding == TextEncoding::Utf16)
        out = readCells(file.text.toUtf8(), separator, true);
    else
        out = readCells(input.startsWith(Utf8Bom) ? input.mid(Utf8Bom.size()) : input, separator,
                        file.encoding == TextEncoding::Utf8);
    out.encoding = file.encoding;
    return out;
}

QByteArray writeQuestionsCsv(const QList<TopicTexts>& questions, char separator,
                             const QStringList& explanations) {
    const bool explained = std::any_of(explanations.begin(), explanations.end(),
                                       [](const QString& e) { return !e.isEmpty(); });
    QByteArray out;
    out.reserve(Utf8Bom.size() + 64 + questions.size() * (4 * FieldLength + 16));
    out += Utf8Bom;
    for (int f = 0; f < 4; ++f) {
        out += CsvHeader[f];
        if (f < 3)
            out += separator;
    }
    if (explained) {
        out += separator;
        out += ExplanationHeader;
    }
    out += "\r\n";
    QByteArray cell;
    auto writeCell = [&out, &cell](QString text) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QByteArray utf8 = text.toUtf8();
        cell.resize(2 * utf8.size() + 2); // every quote doubled, and the two around
        const size_t written =
            csv_write(cell.data(), size_t(cell.size()), utf8.constData(), size_t(utf8.size()));
        out.append(cell.constData(), qsizetype(written));
    };
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const TopicTexts& question = questions.at(i);
        for (int f = 0; f < 4; ++f) {
            writeCell(question[size_t(f)]);
            if (f < 3)
                out += separator;
        }
        if (explained) {
            out += separator;
            writeCell(explanations.value(i));
        }
        out += "\r\n";
    }
    return out;
}

} // namespace trasvelo::banks
