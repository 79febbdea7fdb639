// The study report as one self-contained page: polyglot HTML (well-formed XHTML that a
// browser reads as HTML), its style inline, no script, no link to anything; each chart an
// inline SVG with a table of the same numbers under it for a screen reader.
#include "study/fit_report.h"
#include "study/study_report.h"

#include "study/calendar.h"
#include "topics/topic_file.h"

#include <QDate>

#include <cmath>

#include <algorithm>

namespace trasvelo::study {

namespace {

// Makes plain text fit for both element content and double-quoted attributes, which is how the
// page uses it. The apostrophe is left alone, so a value escaped here must not go into a
// single-quoted attribute. Line breaks and tabs count as control characters and become U+FFFD, so
// a caller that wants to keep them must deal with them first, as mostFailed does. It must run once
// per text: a second pass would turn "&amp;" into "&amp;amp;".
QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        default:
            // Control characters (a topic may hold those of its code page's unassigned
            // bytes) have no place in a page.
            if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
                out += QChar(0xfffd);
            else
                out += c;
        }
    }
    // The loop goes by UTF-16 units, and both halves of a surrogate pair fall through to the last
    // branch in order, so characters outside the basic plane come out whole.
    return out;
}

// Indexed by month number minus 1, since QDate counts months from 1.
const char* const MonthShort[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                  "jul", "ago", "sep", "oct", "nov", "dic"};
// The colours of the topics' lines, cycled.
const char* const Palette[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd",
                               "#ff7f0e", "#17becf", "#8c564b", "#e377c2"};
// The heat map's colours, from no answers to the most.
const char* const HeatColours[] = {"#ebedf0", "#c6e48b", "#7bc96f", "#239a3b", "#196127"};
// The bars of topicBars and their key share these three. RightColour also draws the pass mark in
// expectedScore, and WrongColour the squares of the mock exams there, so a change here recolours
// those too.
const char RightColour[] = "#2ca02c";
const char WrongColour[] = "#ff7f0e";
const char NewColour[] = "#c7c7c7";

// Cell must stay below Step: the difference, 2 pixels, is the gap between two squares. Cell / 2 is
// also the offset that puts the points of the weekly charts in the middle of a week's column.
constexpr int Cell = 12;       // a day of the heat map
// Step is also the width of one week in weeklyShares and expectedScore, and of one bar in barChart
// when there are many bars, so those charts run at the same scale as the heat map.
constexpr int Step = 14;       // a day and the gap after it
// Everything drawn by week or by bar starts at this x; the labels at x 0 have to fit to the left
// of it.
constexpr int LeftMargin = 40; // the names of the days, the percentages
constexpr int TopMargin = 20;  // the names of the months

// The page fits the width it is given: each chart scales to it (never past its own size),
// a table wider than the page scrolls inside its box. In the desktop's dark scheme the page
// is dark; the charts take their colours from the classes below over their own attributes.
const char Style[] = R"css(
:root{color-scheme:light dark}
body{font-family:"DejaVu Sans","Liberation Sans",Arial,sans-serif;margin:1.5em auto;max-width:60em;padding:0 1em;color:#222;background:#fff;line-height:1.4}
h1{font-size:1.6em;margin-bottom:.2em}
h2{font-size:1.25em;margin-top:1.8em;border-bottom:1px solid #ddd}
code{overflow-wrap:anywhere}
.tabla{overflow-x:auto;margin:.8em 0}
table{border-collapse:collapse}
th,td{border:1px solid #ccc;padding:.2em .5em;text-align:left;vertical-align:top}
td.n{text-align:right}
caption{text-align:left;font-weight:bold;margin-bottom:.3em}
figure{margin:1em 0}
svg{display:block;width:100%;height:auto}
figcaption{font-size:.9em;color:#555}
svg text{font-family:inherit;font-size:10px;fill:#444}
.aviso{background:#fff4e5;border-left:4px solid #ff7f0e;padding:.4em .8em}
@media (prefers-color-scheme:dark){
body{color:#e8e8e8;background:#181a1b}
h2{border-bottom-color:#444}
th,td{border-color:#555}
figcaption{color:#b0b0b0}
svg text{fill:#d0d0d0}
.rejilla{stroke:#444}
.dia0{fill:#2b3036}.dia1{fill:#0e4429}.dia2{fill:#006d32}.dia3{fill:#26a641}.dia4{fill:#39d353}
.aviso{background:#3b2a12}
}
@media print{h2{break-after:avoid}figure,table{break-inside:avoid}.tabla{overflow:visible}}
)css";

// One page being written.
class Page {
  public:
    // Both writers append finished markup as it is. Escaping is the caller's work, done with
    // escaped(), cell() or headerRow() before the text gets here.
    void add(const QString& text) { html_ += text; }
    void line(const QString& text) { html_ += text + QLatin1Char('\n'); }
    const QString& html() const { return html_; }

  private:
    // Grows in document order and is turned into bytes once, at the end of reportHtml. Nothing
    // already written is changed, so whatever a section needs at its head, such as a chart's
    // height, has to be worked out before its first line.
    QString html_;
};

// Takes plain text and escapes it, so markup passed in would show as text; a cell that needs tags
// inside has to be built by hand. With number set, the cell gets the class that aligns it to the
// right.
QString cell(const QString& text, bool number = false) {
    return (number ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>")) + escaped(text) +
           QStringLiteral("</td>");
}

// Opens and closes the thead but leaves the tbody to the caller. The rows that follow must have as
// many cells as there are names here.
QString headerRow(const QStringList& names) {
    QString row = QStringLiteral("<thead><tr>");
    for (const QString& n : names)
        row += QStringLiteral("<th scope=\"col\">") + escaped(n) + QStringLiteral("</th>");
    // The columns' names come escaped from the loop, which matters in weeklyShares, where they are
    // the names of topic files.
    return row + QStringLiteral("</tr></thead>");
}

// --- Summary and topics -----------------------------------------------------------------

void summary(Page& p, const StudyFigures& f) {
    p.line(QStringLiteral("<section><h2>Resumen</h2>"));
    p.line(QStringLiteral("<div class=\"tabla\"><table id=\"resumen\"><caption>Resumen del "
                          "estudio</caption><tbody>"));
    // Name and value go into one arg() call, which fills both markers in a single pass. With two
    // chained calls, a "%2" inside the name would be taken for a marker.
    auto row = [&p](const QString& name, const QString& value) {
        p.line(QStringLiteral("<tr><th scope=\"row\">%1</th>%2</tr>")
                   .arg(escaped(name), cell(value, true)));
    };
    row(QStringLiteral("Días de estudio"), QString::number(f.daysStudied));
    row(QStringLiteral("Racha"), daysText(f.streak));
    row(QStringLiteral("La racha más larga"), daysText(f.longestStreak));
    row(QStringLiteral("Respuestas"), QString::number(f.answers));
    // Share is filled in the order of its fields, right first and then answers: 14 and 20 give "70
    // % (14 de 20)". With no answers shareText says so in words.
    row(QStringLiteral("Acertadas"), shareText({f.right, f.answers}));
    if (f.answersElsewhere > 0)
        row(QStringLiteral("Respuestas a preguntas que ya no están en ningún temario"),
            QString::number(f.answersElsewhere));
    // The estimates exist only for questions that have been answered. This is the same condition
    // under which reportHtml writes the scheduler's charts, so the summary and the charts appear
    // together.
    if (f.scheduled > 0) {
        row(QStringLiteral("Conocimiento estimado (la suma de la probabilidad de recordar cada "
                           "pregunta hoy)"),
            QStringLiteral("%1 de %2 preguntas").arg(decimalText(f.knowledge, 1)).arg(f.scheduled));
        row(QStringLiteral("Retención real en las últimas 4 semanas"),
            shareText(recentRetention(f, 4)));
    }
    p.line(QStringLiteral("</tbody></table></div></section>"));
}

void topicTable(Page& p, const StudyFigures& f) {
    p.line(QStringLiteral("<section><h2>Temarios</h2>"));
    p.line(QStringLiteral(
               "<div class=\"tabla\"><table id=\"temarios\"><caption>Cada temario</caption>") +
           headerRow({QStringLiteral("Temario"), QStringLiteral("Preguntas"),
                      QStringLiteral("Respondidas alguna vez"), QStringLiteral("Aciertos"),
                      QStringLiteral("Aciertos en los últimos 7 días"),
                      QStringLiteral("Aciertos en los últimos 30 días"),
                      QStringLiteral("Mediana del tiempo de respuesta"),
                      QStringLiteral("Último día de estudio")}) +
           QStringLiteral("<tbody>"));
    // A topic nobody has answered still gets its row: shareText and secondsText have their own
    // words for no answers, and a missing last day becomes a dash, so lastDay is read only when it
    // is set.
    for (const TopicFigures& t : f.topics) {
        p.line(
            QStringLiteral("<tr><th scope=\"row\">") + escaped(t.name) + QStringLiteral("</th>") +
            cell(QString::number(t.questions), true) + cell(QString::number(t.answeredEver), true) +
            cell(shareText(t.overall), true) + cell(shareText(t.last7Days), true) +
            cell(shareText(t.last30Days), true) + cell(secondsText(t.medianAnswerMs), true) +
            cell(t.lastDay ? dayText(*t.lastDay) : QStringLiteral("—")) + QStringLiteral("</tr>"));
    }
    p.line(QStringLiteral("</tbody></table></div></section>"));
}

// --- Answers per day: a calendar heat map -----------------------------------------------

void heatMap(Page& p, const StudyFigures& f) {
    // With 53 weeks the drawing is 40 + 53 * 14 + 10 = 792 pixels wide. The height is 20 for the
    // months, 7 * 14 = 98 for the days and 34 for the key under them, 152 in all.
    const int width = LeftMargin + f.chartWeeks * Step + 10;
    const int height = TopMargin + 7 * Step + 34;
    // The busiest day is looked for only inside the chart's range. answersPerDay may hold older
    // days, and a very busy one among them would make the whole visible year look pale and put a
    // number in the key that no square has.
    int most = 0;
    for (qint64 d = f.firstChartDay; d <= f.today; ++d) {
        const auto it = f.answersPerDay.find(d);
        if (it != f.answersPerDay.end())
            most = qMax(most, it->second);
    }
    p.line(QStringLiteral("<section><h2>Respuestas por día</h2><figure>"));
    // arg() replaces every occurrence of the lowest marker at once, so the single width fills the
    // attribute, the viewBox and the max-width. The viewBox is what lets the drawing shrink with
    // the page, and the max-width stops the style's 100 % from enlarging it.
    p.line(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\" style=\"max-width:%1px\" role=\"img\" "
                          "aria-label=\"Respuestas por día en "
                          "el último año, del %3 al %4\">")
               .arg(width)
               .arg(height)
               .arg(dayText(f.firstChartDay), dayText(f.today)));
    // Rows run from Monday to Sunday and must keep this order, since firstChartDay is a Monday.
    // The empty names are skipped, so only three rows carry a label.
    const char* const dayNames[] = {"lun", "", "mié", "", "vie", "", ""};
    for (int r = 0; r < 7; ++r)
        if (*dayNames[r])
            p.line(QStringLiteral("<text x=\"0\" y=\"%1\">%2</text>")
                       .arg(TopMargin + r * Step + Cell - 2)
                       .arg(QString::fromUtf8(dayNames[r])));
    // A month is named over the first week whose Monday falls in it. The test on the day of the
    // month matters for the first column: a chart that starts on Monday the 19th leaves that month
    // without a name, so it does not crowd the next one, which starts two columns later.
    int lastMonth = -1;
    for (int w = 0; w < f.chartWeeks; ++w) {
        const QDate monday = QDate(1970, 1, 1).addDays(f.firstChartDay + 7 * w);
        if (monday.month() != lastMonth && monday.day() <= 7) {
            p.line(QStringLiteral("<text x=\"%1\" y=\"12\">%2</text>")
                       .arg(LeftMargin + w * Step)
                       .arg(QString::fromUtf8(MonthShort[monday.month() - 1])));
        }
        // Updated for every week, labelled or not. If it were set only with a label, an unlabelled
        // first month would be compared with -1 again the week after.
        lastMonth = monday.month();
        // Draws a column from the top down and stops at the first day after today, so the current
        // week's column may be shorter than the others.
        for (int r = 0; r < 7; ++r) {
            const qint64 day = f.firstChartDay + 7 * w + r;
            if (day > f.today)
                break;
            const auto it = f.answersPerDay.find(day);
            const int count = it == f.answersPerDay.end() ? 0 : it->second;
            // Any answer at all gives at least level 1, and levels 1 to 4 split the range up to
            // the busiest day. With a most of 20, 1 to 5 answers give 1, 6 to 10 give 2, 11 to 15
            // give 3 and 16 to 20 give 4: for 16, 1 + 4 * 15 / 20 = 4. The subtraction keeps the
            // busiest day at 4 instead of 5.
            const int level = count == 0 ? 0 : qMin(4, 1 + (4 * (count - 1)) / qMax(1, most));
            // The level is written twice, as a fill from HeatColours and as a class. The dark
            // scheme's style sets its own fill by class, and style rules win over the attribute,
            // so the array and the dia0 to dia4 rules must have the same number of levels.
            p.line(QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%3\" rx=\"2\" "
                                  "fill=\"%4\" class=\"dia%5\"><title>%6: %7</title></rect>")
                       .arg(LeftMargin + w * Step)
                       .arg(TopMargin + r * Step)
                       .arg(Cell)
                       .arg(QString::fromLatin1(HeatColours[level]), QString::number(level),
                            dayText(day),
                            count == 1 ? QStringLiteral("1 respuesta")
                                       : QStringLiteral("%1 respuestas").arg(count)));
        }
    }
    // The key: from no answers to the most in a day.
    const int keyY = TopMargin + 7 * Step + 12;
    // The 48 pixels after the left margin are kept for the word "Ninguna". Then come the five
    // squares, one Step apart, and 4 pixels after them the count of the busiest day.
    p.line(QStringLiteral("<text x=\"%1\" y=\"%2\">Ninguna</text>")
               .arg(LeftMargin)
               .arg(keyY + Cell - 2));
    for (int l = 0; l < 5; ++l)
        p.line(QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%3\" rx=\"2\" "
                              "fill=\"%4\" class=\"dia%5\"/>")
                   .arg(LeftMargin + 48 + l * Step)
                   .arg(keyY)
                   .arg(Cell)
                   .arg(QString::fromLatin1(HeatColours[l]))
                   .arg(l));
    p.line(QStringLiteral("<text x=\"%1\" y=\"%2\">%3</text>")
               .arg(LeftMargin + 48 + 5 * Step + 4)
               .arg(keyY + Cell - 2)
               .arg(most == 1 ? QStringLiteral("1 respuesta")
                              : QStringLiteral("%1 respuestas").arg(most)));
    p.line(QStringLiteral("</svg>"));
    p.line(
        QStringLiteral("<figcaption>Cada cuadro es un día; cuanto más oscuro, más "
                       "respuestas. La tabla da los días con respuestas.</figcaption></figure>"));
    p.line(QStringLiteral("<div class=\"tabla\"><table "
                          "id=\"respuestas-por-dia\"><caption>Respuestas por día en el "
                          "último año</caption>") +
           headerRow({QStringLiteral("Día"), QStringLiteral("Respuestas")}) +
           QStringLiteral("<tbody>"));
    // Starts at the first charted day and stops after today, the same range as the squares. The
    // map is ordered by day, so the rows come out in order, and days without answers have no entry
    // and thus no row.
    for (auto it = f.answersPerDay.lower_bound(f.firstChartDay);
         it != f.answersPerDay.end() && it->first <= f.today; ++it)
        p.line(QStringLiteral("<tr>") + cell(dayText(it->first)) +
               cell(QString::number(it->second), true) + QStringLiteral("</tr>"));
    p.line(QStringLiteral("</tbody></table></div></section>"));
}

// --- The share right per week, a line per topic -----------------------------------------

void weeklyShares(Page& p, const StudyFigures& f) {
    constexpr int PlotHeight = 160;
    constexpr int PlotTop = 10;
    const int width = LeftMargin + f.chartWeeks * Step + 10;
    // Holds positions in f.topics, not copies. The lines, the legend and the table's columns all
    // go through this list, so they agree on the order and on which topics are left out.
    QList<int> shown; // the topics with answers in the charts' weeks
    for (qsizetype t = 0; t < f.topics.size(); ++t)
        for (const Share& s : f.topics[t].weeks)
            if (s.answers > 0) {
                shown.append(int(t));
                // One week with answers is enough; going on would add the same topic again for
                // each further week.
                break;
            }
    // The legend goes below the plot and the months' names, 16 pixels for each topic shown. With
    // three topics it starts at 194 and the drawing is 194 + 48 + 8 = 250 pixels high.
    const int legendTop = PlotTop + PlotHeight + 24;
    const int height = legendTop + int(shown.size()) * 16 + 8;
    p.line(QStringLiteral("<section><h2>Aciertos por semana</h2><figure>"));
    p.line(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\" style=\"max-width:%1px\" role=\"img\" "
                          "aria-label=\"Porcentaje de "
                          "aciertos por semana de cada temario en el último año\">")
               .arg(width)
               .arg(height));
    for (int pct = 0; pct <= 100; pct += 25) {
        // SVG's y grows downwards, so the percentage is subtracted from the bottom of the plot: 0
        // % is at 170, 25 % at 130 and 100 % at 10.
        const int y = PlotTop + PlotHeight - pct * PlotHeight / 100;
        p.line(
            QStringLiteral(
                "<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#ddd\" class=\"rejilla\"/>"
                "<text x=\"0\" y=\"%4\">%5 %</text>")
                .arg(LeftMargin)
                .arg(y)
                .arg(width - 10)
                .arg(y + 4)
                .arg(pct));
    }
    int lastMonth = -1;
    for (int w = 0; w < f.chartWeeks; ++w) {
        const QDate monday = QDate(1970, 1, 1).addDays(f.firstChartDay + 7 * w);
        if (monday.month() != lastMonth && monday.day() <= 7)
            p.line(QStringLiteral("<text x=\"%1\" y=\"%2\">%3</text>")
                       .arg(LeftMargin + w * Step)
                       .arg(PlotTop + PlotHeight + 14)
                       .arg(QString::fromUtf8(MonthShort[monday.month() - 1])));
        lastMonth = monday.month();
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const TopicFigures& t = f.topics[shown[i]];
        // The colour goes by the position among the topics shown, so topics left out use up none.
        // The ninth topic shown takes the first colour again; the 8 has to match the length of
        // Palette.
        const QString colour = QString::fromLatin1(Palette[i % 8]);
        auto x = [](int w) { return LeftMargin + w * Step + Cell / 2; };
        // Divides by the answers, so it may be called only for a week that has some; both loops
        // below check that first. For 14 right of 20 it gives 170 - 14 * 160 / 20 = 58. The
        // product is taken in 64 bits so that a large count cannot overflow it.
        auto y = [](const Share& s) {
            return PlotTop + PlotHeight - int(qint64(s.right) * PlotHeight / s.answers);
        };
        // A line through the weeks in a row that have answers.
        QString points;
        // Ends the current run of weeks. Each point is written with a space after it, so a text
        // without spaces means an empty run and nothing is drawn. Clearing the text here is what
        // keeps the next run from being joined to this one across the gap.
        auto flush = [&] {
            if (points.count(QLatin1Char(' ')) > 0)
                p.line(QStringLiteral("<polyline points=\"%1\" fill=\"none\" stroke=\"%2\" "
                                      "stroke-width=\"1.5\"/>")
                           .arg(points.trimmed(), colour));
            points.clear();
        };
        for (int w = 0; w < f.chartWeeks; ++w) {
            // The index is not checked: a topic's weeks must have at least chartWeeks entries,
            // with empty shares for the weeks without answers.
            const Share& s = t.weeks[size_t(w)];
            if (s.answers == 0) {
                flush();
                continue;
            }
            points += QStringLiteral("%1,%2 ").arg(x(w)).arg(y(s));
        }
        // The last run has no empty week after it when the topic has answers in the final week, so
        // it is drawn here; otherwise this does nothing.
        flush();
        // The points come in a second pass because SVG paints in document order: this way they lie
        // over the topic's line, and their titles can be reached with the pointer. They also show
        // a lone week, whose run has no length to draw.
        for (int w = 0; w < f.chartWeeks; ++w) {
            const Share& s = t.weeks[size_t(w)];
            if (s.answers > 0)
                p.line(QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"2.5\" fill=\"%3\"><title>"
                                      "%4, semana del %5: %6</title></circle>")
                           .arg(x(w))
                           .arg(y(s))
                           .arg(colour, escaped(t.name), dayText(f.firstChartDay + 7 * w),
                                shareText(s)));
        }
        const int ly = legendTop + int(i) * 16;
        p.line(QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"12\" height=\"4\" fill=\"%3\"/>"
                              "<text x=\"%4\" y=\"%5\">%6</text>")
                   .arg(LeftMargin)
                   .arg(ly)
                   .arg(colour)
                   .arg(LeftMargin + 18)
                   .arg(ly + 5)
                   .arg(escaped(t.name)));
    }
    // The axes are drawn even with no topic to show, and this text fills the empty plot. It needs
    // no room of its own, since the legend then has no lines.
    if (shown.isEmpty())
        p.line(QStringLiteral("<text x=\"%1\" y=\"%2\">Sin respuestas en el último año</text>")
                   .arg(LeftMargin + 10)
                   .arg(PlotTop + PlotHeight / 2));
    p.line(QStringLiteral("</svg>"));
    p.line(QStringLiteral("<figcaption>Cada punto es una semana, de lunes a domingo; la tabla da "
                          "las semanas con respuestas.</figcaption></figure>"));
    QStringList columns{QStringLiteral("Semana del")};
    for (const int t : shown)
        columns << f.topics[t].name;
    p.line(QStringLiteral("<div class=\"tabla\"><table "
                          "id=\"aciertos-por-semana\"><caption>Aciertos por semana de "
                          "cada temario</caption>") +
           headerRow(columns) + QStringLiteral("<tbody>"));
    for (int w = 0; w < f.chartWeeks; ++w) {
        // The row is put together before it is known whether it will be written. Each topic shown
        // adds a cell, a dash if it has no answers that week, so the columns stay under their
        // names; a week in which none of them has answers is dropped.
        QString row;
        bool any = false;
        for (const int t : shown) {
            const Share& s = f.topics[t].weeks[size_t(w)];
            any = any || s.answers > 0;
            row += cell(s.answers > 0 ? shareText(s) : QStringLiteral("—"), true);
        }
        if (any)
            p.line(QStringLiteral("<tr>") + cell(dayText(f.firstChartDay + 7 * w)) + row +
                   QStringLiteral("</tr>"));
    }
    p.line(QStringLiteral("</tbody></table></div></section>"));
}

// --- A bar per topic: new, answered, right the last time ----------------------------------

void topicBars(Page& p, const StudyFigures& f) {
    constexpr int NameWidth = 220;
    constexpr int BarWidth = 480;
    constexpr int Row = 24;
    // Starts at 1 and not 0 because it is the divisor of the bars' widths, and the topics may all
    // be empty.
    int most = 1;
    for (const TopicFigures& t : f.topics)
        most = qMax(most, t.questions);
    const int height = int(f.topics.size()) * Row + 40;
    const int width = NameWidth + BarWidth + 20;
    p.line(QStringLiteral("<section><h2>Preguntas de cada temario</h2><figure>"));
    p.line(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\" style=\"max-width:%1px\" role=\"img\" "
                          "aria-label=\"Preguntas nuevas, "
                          "respondidas y acertadas la última vez de cada temario\">")
               .arg(width)
               .arg(height));
    for (qsizetype i = 0; i < f.topics.size(); ++i) {
        const TopicFigures& t = f.topics[i];
        const int y = int(i) * Row + 4;
        p.line(QStringLiteral("<text x=\"0\" y=\"%1\">%2</text>").arg(y + 13).arg(escaped(t.name)));
        int x = NameWidth;
        // The order here is the order from left to right within a bar. The three counts are meant
        // to add up to the topic's questions, which is the number written at the bar's end.
        const struct {
            int count;
            const char* colour;
            const char* what;
        } parts[] = {{t.rightLastTime, RightColour, "acertadas la última vez"},
                     {t.wrongLastTime, WrongColour, "falladas la última vez"},
                     {t.newQuestions, NewColour, "nuevas"}};
        for (const auto& part : parts) {
            if (part.count == 0)
                continue;
            // All the bars share one scale, so the topic with the most questions fills the 480
            // pixels. With a most of 300, 120 right, 30 wrong and 150 new take 192, 48 and 240. A
            // part that would round down to nothing still gets one pixel, so 1 question of 1000
            // stays visible.
            const int w = qMax(1, int(qint64(part.count) * BarWidth / most));
            p.line(QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"16\" fill=\"%4\">"
                                  "<title>%5: %6 %7</title></rect>")
                       .arg(x)
                       .arg(y)
                       .arg(w)
                       .arg(QString::fromLatin1(part.colour), escaped(t.name))
                       .arg(part.count)
                       .arg(QString::fromUtf8(part.what)));
            // The next part starts where this one ends. After the loop x is the end of the whole
            // bar, which is where the total goes.
            x += w;
        }
        p.line(QStringLiteral("<text x=\"%1\" y=\"%2\">%3</text>")
                   .arg(x + 4)
                   .arg(y + 13)
                   .arg(t.questions));
    }
    const int ky = int(f.topics.size()) * Row + 14;
    int kx = NameWidth;
    // The key repeats the words and colours of the parts above, so a change to one list has to be
    // made in the other as well. The entries stand 160 pixels apart, which the words must fit.
    for (const auto& [colour, what] :
         {std::pair{RightColour, "acertadas la última vez"},
          std::pair{WrongColour, "falladas la última vez"}, std::pair{NewColour, "nuevas"}}) {
        p.line(QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"12\" height=\"12\" fill=\"%3\"/>"
                              "<text x=\"%4\" y=\"%5\">%6</text>")
                   .arg(kx)
                   .arg(ky)
                   .arg(QString::fromLatin1(colour))
                   .arg(kx + 16)
                   .arg(ky + 10)
                   .arg(QString::fromUtf8(what)));
        kx += 160;
    }
    p.line(QStringLiteral("</svg>"));
    p.line(QStringLiteral("<figcaption>Cada barra es un temario: sus preguntas acertadas la última "
                          "vez que se respondieron, falladas la última vez y nuevas (nunca "
                          "respondidas).</figcaption></figure>"));
    p.line(
        QStringLiteral(
            "<div class=\"tabla\"><table id=\"preguntas-por-temario\"><caption>Preguntas de cada "
            "temario</caption>") +
        headerRow({QStringLiteral("Temario"), QStringLiteral("Preguntas"),
                   QStringLiteral("Acertadas la última vez"),
                   QStringLiteral("Falladas la última vez"), QStringLiteral("Nuevas")}) +
        QStringLiteral("<tbody>"));
    for (const TopicFigures& t : f.topics)
        p.line(QStringLiteral("<tr><th scope=\"row\">") + escaped(t.name) +
               QStringLiteral("</th>") + cell(QString::number(t.questions), true) +
               cell(QString::number(t.rightLastTime), true) +
               cell(QString::number(t.wrongLastTime), true) +
               cell(QString::number(t.newQuestions), true) + QStringLiteral("</tr>"));
    p.line(QStringLiteral("</tbody></table></div></section>"));
}

void mostFailed(Page& p, const StudyFigures& f) {
    p.line(QStringLiteral("<section><h2>Las preguntas más falladas</h2>"));
    // Leaves before the table is begun, so this branch has to close the section by itself.
    if (f.mostFailed.isEmpty()) {
        p.line(QStringLiteral("<p>Ninguna pregunta fallada.</p></section>"));
        return;
    }
    // The column of the explanations only where one of them has one: the page of a study
    // without explanations is as it was.
    const bool explained =
        std::any_of(f.mostFailed.begin(), f.mostFailed.end(),
                    [](const FailedQuestion& q) { return !q.explanation.isEmpty(); });
    QStringList headings{QStringLiteral("N.º"),     QStringLiteral("Pregunta"),
                         QStringLiteral("Temario"), QStringLiteral("Número de pregunta"),
                         QStringLiteral("Fallos"),  QStringLiteral("Respuestas")};
    if (explained)
        headings << QStringLiteral("Explicación");
    p.line(QStringLiteral(
               "<div class=\"tabla\"><table id=\"mas-falladas\"><caption>Las %1 preguntas más "
               "falladas</caption>")
               .arg(f.mostFailed.size()) +
           headerRow(headings) + QStringLiteral("<tbody>"));
    int n = 0;
    for (const FailedQuestion& q : f.mostFailed) {
        QString explanation;
        if (explained) {
            // Its lines as the teacher wrote them; a tab is a space.
            QStringList lines;
            // The splitting and the change of tabs have to come before escaped(), which would turn
            // both characters into U+FFFD. The copy is needed because replace() changes the string
            // it is called on, and l is const.
            for (const QString& l : q.explanation.split(QLatin1Char('\n')))
                lines << escaped(QString(l).replace(QLatin1Char('\t'), QLatin1Char(' ')));
            // Built by hand and not with cell(), which would escape the line breaks' tags. When
            // the column is there, a question without an explanation still gets an empty cell,
            // because splitting an empty text gives one empty line; without the column, nothing is
            // added.
            explanation = QStringLiteral("<td>") + lines.join(QStringLiteral("<br/>")) +
                          QStringLiteral("</td>");
        }
        p.line(QStringLiteral("<tr>") + cell(QString::number(++n), true) +
               cell(questionLine(q.text)) + cell(q.topic) + cell(QString::number(q.record), true) +
               cell(QString::number(q.failed), true) + cell(QString::number(q.answered), true) +
               explanation + QStringLiteral("</tr>"));
    }
    p.line(QStringLiteral("</tbody></table></div></section>"));
}

// --- The FSRS parameters the schedule uses, and the evaluation of their fit ---------------

void fitEvaluation(Page& p, const StudyFigures& f) {
    // Bound by reference to the figures' own optional. It may be empty, which is why the tests
    // below look at it before reading the evaluation.
    const std::optional<FsrsFitRecord>& fit = f.parameters.fit;
    p.line(QStringLiteral("<section><h2>Parámetros de FSRS</h2><p>%1</p>")
               .arg(escaped(parametersInUseText(fit))));
    // Three cases meet here. Without a fit the sentence above says all there is; with a fit but no
    // answers to test it on, a note is added; only with both is the table written. The order of
    // the test keeps testAnswers from being read when there is no fit.
    if (!fit || fit->testAnswers == 0) {
        if (fit)
            p.line(QStringLiteral("<p>Aún hay muy pocas respuestas para evaluar el ajuste.</p>"));
        p.line(QStringLiteral("</section>"));
        return;
    }
    p.line(QStringLiteral("<div class=\"tabla\"><table id=\"ajuste\"><caption>Evaluación "
                          "con las %1 respuestas más recientes, cada parte con un ajuste a las "
                          "anteriores a ella (menos es mejor)</caption>")
               .arg(fit->testAnswers) +
           headerRow({QStringLiteral("Parámetros"), QStringLiteral("Pérdida logarítmica"),
                      QStringLiteral("RMSE (bins)")}) +
           QStringLiteral("<tbody>"));
    // The three rows show the same two measures for different parameters, so they can be compared
    // down the columns.
    const auto row = [&p](const QString& name, const FitScore& score) {
        p.line(QStringLiteral("<tr><th scope=\"row\">%1</th>%2%3</tr>")
                   .arg(escaped(name), cell(scoreText(score.logLoss), true),
                        cell(scoreText(score.rmseBins), true)));
    };
    row(QStringLiteral("por defecto"), fit->defaults);
    row(QStringLiteral("ajustados"), fit->fitted);
    row(QStringLiteral("ajustados sin contar el azar"), fit->fittedWithoutGuess);
    p.line(QStringLiteral("</tbody></table></div></section>"));
}

// --- The scores of the mock exams, a point per session ------------------------------------

void mockExams(Page& p, const StudyFigures& f) {
    // Keeps a session together with its exam once the sessions of all the exams are mixed. The
    // pointers lead into f.exams, so the figures must not change while the points are in use.
    struct Point {
        const ExamScores* exam;
        const ExamAttempt* attempt;
    };
    std::vector<Point> points;
    for (const ExamScores& e : f.exams)
        for (const ExamAttempt& a : e.attempts)
            points.push_back({&e, &a});
    // Puts the sessions of the different exams into one order in time. The chart, the numbers
    // under it and the table all follow this order. The sort is not stable, so sessions with the
    // same start may come in either order.
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
        return a.attempt->startedMs < b.attempt->startedMs;
    });
    p.line(QStringLiteral("<section><h2>Notas de los simulacros</h2>"));
    // reportHtml calls this function when there are mock exams, but they may have no sessions yet.
    // The section must then be closed here.
    if (points.empty()) {
        p.line(QStringLiteral("<p>Ningún simulacro hecho todavía.</p></section>"));
        return;
    }
    constexpr int PlotHeight = 160;
    constexpr int PlotTop = 10;
    constexpr int Gap = 36; // between two sessions
    // The sessions are evenly spaced, 36 pixels each, whatever time lies between them, so the
    // drawing grows with their number: ten sessions make it 40 + 360 + 10 = 410 pixels wide.
    const int width = LeftMargin + int(points.size()) * Gap + 10;
    const int height = PlotTop + PlotHeight + 26;
    const auto x = [](size_t i) { return LeftMargin + int(i) * Gap + Gap / 2; };
    // Takes hundredths of a point, with 1000 for a full score: 600 lies at 170 - 600 * 160 / 1000
    // = 74. The marks below are whole points and are multiplied by 100 before the call.
    const auto y = [](int hundredths) {
        return PlotTop + PlotHeight - hundredths * PlotHeight / 1000;
    };
    p.line(QStringLiteral("<figure><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                          "height=\"%2\" viewBox=\"0 0 %1 %2\" style=\"max-width:%1px\" "
                          "role=\"img\" aria-label=\"Nota "
                          "sobre 10 de cada sesión de simulacro, de la primera a la última\">")
               .arg(width)
               .arg(height));
    for (int mark = 0; mark <= 10; mark += 2) {
        const int at = y(mark * 100);
        p.line(
            QStringLiteral(
                "<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#ddd\" class=\"rejilla\"/>"
                "<text x=\"0\" y=\"%4\">%5</text>")
                .arg(LeftMargin)
                .arg(at)
                .arg(width - 10)
                .arg(at + 4)
                .arg(mark));
    }
    // The points' text is gathered in any case but drawn only from two sessions on, since one
    // alone has nothing to be joined to.
    QString line;
    for (size_t i = 0; i < points.size(); ++i)
        line += QStringLiteral("%1,%2 ").arg(x(i)).arg(y(points[i].attempt->hundredths));
    if (points.size() > 1)
        p.line(QStringLiteral("<polyline points=\"%1\" fill=\"none\" stroke=\"%2\" "
                              "stroke-width=\"1.5\"/>")
                   .arg(line.trimmed(), QString::fromLatin1(Palette[0])));
    for (size_t i = 0; i < points.size(); ++i) {
        const ExamAttempt& a = *points[i].attempt;
        // The number under each circle is the one in the first column of the table, which runs
        // over the same list. That is how a reader finds a point's row, so both loops have to
        // count from i + 1.
        p.line(QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"3\" fill=\"%3\"><title>%4: %5 "
                              "(simulacro del %6)</title></circle><text x=\"%7\" y=\"%8\">%9"
                              "</text>")
                   .arg(x(i))
                   .arg(y(a.hundredths))
                   .arg(QString::fromLatin1(Palette[0]),
                        momentText(a.startedMs, a.utcOffsetMinutes), scoreText(a.hundredths),
                        momentText(points[i].exam->exam.writtenMs,
                                   points[i].exam->exam.utcOffsetMinutes))
                   .arg(x(i) - 3)
                   .arg(PlotTop + PlotHeight + 14)
                   .arg(i + 1));
    }
    p.line(QStringLiteral("</svg>"));
    p.line(QStringLiteral("<figcaption>Cada punto es una sesión de preguntas sobre un "
                          "simulacro, o un simulacro hecho en la ventana de estudio, por orden: "
                          "su nota sobre 10 (aciertos menos la penalización de los fallos; las "
                          "preguntas no alcanzadas o dejadas en blanco no restan).</figcaption>"
                          "</figure>"));
    p.line(QStringLiteral(
               "<div class=\"tabla\"><table id=\"simulacros\"><caption>Notas de los simulacros"
               "</caption>") +
           headerRow({QStringLiteral("N.º"), QStringLiteral("Sesión"), QStringLiteral("Simulacro"),
                      QStringLiteral("Preguntas"), QStringLiteral("Aciertos"),
                      QStringLiteral("Fallos"), QStringLiteral("En blanco"),
                      QStringLiteral("Penalización por fallo"), QStringLiteral("Nota")}) +
           QStringLiteral("<tbody>"));
    for (size_t i = 0; i < points.size(); ++i) {
        const ExamAttempt& a = *points[i].attempt;
        // The exam gives the number of questions and the penalty, and the attempt the answers and
        // the score, so one exam sat twice has two rows with the same moment of writing and
        // different results.
        const WrittenTopic& exam = points[i].exam->exam;
        p.line(QStringLiteral("<tr>") + cell(QString::number(i + 1), true) +
               cell(momentText(a.startedMs, a.utcOffsetMinutes)) +
               cell(momentText(exam.writtenMs, exam.utcOffsetMinutes)) +
               cell(QString::number(exam.questions.size()), true) +
               cell(QString::number(a.right), true) + cell(QString::number(a.wrong), true) +
               cell(QString::number(a.blank), true) + cell(penaltyText(penaltyOf(exam)), true) +
               cell(scoreText(a.hundredths), true) + QStringLiteral("</tr>"));
    }
    p.line(QStringLiteral("</tbody></table></div></section>"));
}

// --- The scheduler's figures -------------------------------------------------------------

// A bar of a chart: its value (of the chart's largest), what its title and table say of it,
// and the label under it ("" for none).
struct Bar {
    // Zero gives no rectangle, though the bar keeps its place and its label in the chart.
    double value = 0;
    QString name;  // the table's first column and the title's start
    // An empty text keeps the bar out of the table. schedulerFigures uses this to tell a week
    // without answers, which has no row, from a week with all of them wrong, which has one and
    // says 0 %.
    QString shown; // the value as the table shows it
    QString axis;
};

// A chart of bars with a table of the same numbers under it.
void barChart(Page& p, const QString& id, const QString& heading, const QString& label,
              const QString& caption, const QStringList& columns, const std::vector<Bar>& bars,
              double most) {
    // The caller gives the value that fills the plot's height, and no bar should be larger. The
    // columns must be exactly two, since a row holds the name and the value and the row for an
    // empty table spans two.
    constexpr int PlotHeight = 120;
    constexpr int PlotTop = 10;
    // Charts of up to 31 bars get wide ones of 24 pixels; longer ones use the weeks' step. The 30
    // days due come to 40 + 30 * 24 + 10 = 770 pixels and 53 weeks to 792, so both end up about as
    // wide.
    const int gap = bars.size() > 31 ? Step : 24;
    const int width = LeftMargin + int(bars.size()) * gap + 10;
    const int height = PlotTop + PlotHeight + 30;
    // Keeps the division below defined when every value is zero: 0 / 1e-9 is still 0, so no bar is
    // drawn and the chart stays empty.
    most = std::max(most, 1e-9);
    p.line(QStringLiteral("<section><h2>%1</h2><figure>").arg(escaped(heading)));
    p.line(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\" style=\"max-width:%1px\" role=\"img\" "
                          "aria-label=\"%3\">")
               .arg(width)
               .arg(height)
               .arg(escaped(label)));
    p.line(QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#ddd\" "
                          "class=\"rejilla\"/>")
               .arg(LeftMargin)
               .arg(PlotTop + PlotHeight)
               .arg(width - 10));
    for (size_t i = 0; i < bars.size(); ++i) {
        const Bar& b = bars[i];
        const int x = LeftMargin + int(i) * gap;
        // Rounds to the nearest pixel: 70 of 100 gives 84 of the 120. A value too small for half a
        // pixel, such as 1 of 300, rounds to 0 and has no rectangle, but the table still shows it.
        const int h = int(std::lround(b.value / most * PlotHeight));
        if (h > 0)
            p.line(QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                                  "fill=\"%5\"><title>%6: %7</title></rect>")
                       .arg(x + 1)
                       .arg(PlotTop + PlotHeight - h)
                       .arg(gap - 2)
                       .arg(h)
                       .arg(QString::fromLatin1(Palette[0]), escaped(b.name), escaped(b.shown)));
        if (!b.axis.isEmpty())
            p.line(QStringLiteral("<text x=\"%1\" y=\"%2\">%3</text>")
                       .arg(x)
                       .arg(PlotTop + PlotHeight + 14)
                       .arg(escaped(b.axis)));
    }
    p.line(QStringLiteral("</svg>"));
    p.line(QStringLiteral("<figcaption>%1</figcaption></figure>").arg(escaped(caption)));
    // The id is written without escaping, so it has to be a plain word, and a different one for
    // each table of the page.
    p.line(QStringLiteral("<div class=\"tabla\"><table id=\"%1\"><caption>%2</caption>")
               .arg(id, escaped(heading)) +
           headerRow(columns) + QStringLiteral("<tbody>"));
    bool any = false;
    for (const Bar& b : bars) {
        if (b.shown.isEmpty())
            continue;
        any = true;
        p.line(QStringLiteral("<tr>") + cell(b.name) + cell(b.shown, true) +
               QStringLiteral("</tr>"));
    }
    if (!any) // a table has a row
        p.line(QStringLiteral("<tr><td colspan=\"2\">Ninguna todavía</td></tr>"));
    p.line(QStringLiteral("</tbody></table></div></section>"));
}

// The day counts from 1970-01-01 like the others in the figures; dateOf turns it into a date whose
// month picks the name.
QString monthLabel(qint64 day) {
    return QString::fromUtf8(MonthShort[dateOf(day).month() - 1]);
}

void schedulerFigures(Page& p, const StudyFigures& f) {
    std::vector<Bar> weeks;
    qint64 lastMonth = -1;
    for (int w = 0; w < f.chartWeeks; ++w) {
        // This and the three loops below read the figures' vectors without checking their sizes.
        // They must hold chartWeeks, DueDays, StabilityClasses and 10 entries, in that order of
        // use.
        const Share& s = f.trueRetention[size_t(w)];
        const qint64 monday = f.firstChartDay + 7 * w;
        // The same rule as in the heat map: a month is named at its first Monday, and a first week
        // that starts later in its month gets no name.
        const bool newMonth = dateOf(monday).month() != lastMonth && dateOf(monday).day() <= 7;
        lastMonth = dateOf(monday).month();
        // The height is the percentage right, 0 for a week without answers so that nothing is
        // divided by zero. The chart is given 100 as its top, not the best week, so that heights
        // read as percentages: 18 right of 20 is 90 and fills nine tenths of the plot.
        weeks.push_back({s.answers ? 100.0 * s.right / s.answers : 0,
                         QStringLiteral("Semana del %1").arg(dayText(monday)),
                         s.answers ? shareText(s) : QString(),
                         newMonth ? monthLabel(monday) : QString()});
    }
    barChart(p, QStringLiteral("retencion-real"), QStringLiteral("Retención real por semana"),
             QStringLiteral("Retención real de cada semana del último año"),
             QStringLiteral("De las primeras respuestas de cada día a preguntas que tocaban ese "
                            "día (sin las repeticiones de falladas), las acertadas; cada barra es "
                            "una semana, y su altura el porcentaje."),
             {QStringLiteral("Semana"), QStringLiteral("Acertadas")}, weeks, 100);

    std::vector<Bar> due;
    int most = 0;
    for (int d = 0; d < DueDays; ++d) {
        const int n = f.duePerDay[size_t(d)];
        most = std::max(most, n);
        // Days with nothing due are listed too, as "0". The first bar has its own name because its
        // count also holds the overdue questions, and every seventh day from today, the five at 0,
        // 7, 14, 21 and 28, gets a date under it.
        due.push_back({double(n),
                       d == 0 ? QStringLiteral("Hoy, %1 (con las atrasadas)").arg(dayText(f.today))
                              : dayText(f.today + d),
                       QString::number(n),
                       d % 7 == 0 ? QString::number(dateOf(f.today + d).day()) + QLatin1Char(' ') +
                                        monthLabel(f.today + d)
                                  : QString()});
    }
    barChart(p, QStringLiteral("tocan-30-dias"),
             QStringLiteral("Preguntas que tocan en los próximos 30 días"),
             QStringLiteral("Preguntas que tocan cada día de los próximos 30"),
             QStringLiteral("Cada barra es un día, desde hoy (con las atrasadas): las preguntas "
                            "que el programador de repasos pone ese día."),
             {QStringLiteral("Día"), QStringLiteral("Preguntas")}, due, most);

    std::vector<Bar> stability;
    // The largest count is started again for each chart; kept from the one before, it would
    // flatten the bars of a chart with smaller counts.
    most = 0;
    for (int c = 0; c < StabilityClasses; ++c) {
        const int n = f.stabilityClasses[size_t(c)];
        most = std::max(most, n);
        // The label is the lower edge of the class, so class c begins at StabilityEdges[c - 1]:
        // the labels read <1, 1, 7, 30, 90 and 365. Class 0 has no edge below it and must not look
        // one up.
        stability.push_back(
            {double(n), stabilityClassText(c), QString::number(n),
             c == 0 ? QStringLiteral("<1") : QString::number(StabilityEdges[c - 1])});
    }
    barChart(p, QStringLiteral("estabilidad"), QStringLiteral("Estabilidad de las preguntas"),
             QStringLiteral("Preguntas respondidas por su estabilidad"),
             QStringLiteral("La estabilidad es el número de días tras los que una pregunta se "
                            "recuerda 9 veces de cada 10; cada barra, las preguntas de esa "
                            "estabilidad (el rótulo es el día en que empieza)."),
             {QStringLiteral("Estabilidad"), QStringLiteral("Preguntas")}, stability, most);

    std::vector<Bar> recall;
    most = 0;
    for (int t = 0; t < 10; ++t) {
        const int n = f.recallTenths[size_t(t)];
        most = std::max(most, n);
        // Tenth t begins at t * 10 per cent, so the labels go from 0 to 90 and tenth 9 reaches up
        // to 100.
        recall.push_back(
            {double(n), recallTenthText(t), QString::number(n), QString::number(t * 10)});
    }
    barChart(p, QStringLiteral("probabilidad-de-recordar"),
             QStringLiteral("Probabilidad de recordarlas hoy"),
             QStringLiteral("Preguntas respondidas por su probabilidad de recordarlas hoy"),
             QStringLiteral("Cada barra, las preguntas que hoy se recuerdan con esa probabilidad "
                            "(en tramos de 10 %; el rótulo es donde empieza). Su suma es el "
                            "conocimiento estimado: %1 de %2 preguntas.")
                 .arg(decimalText(f.knowledge, 1))
                 .arg(f.scheduled),
             {QStringLiteral("Probabilidad"), QStringLiteral("Preguntas")}, recall, most);
}

// The expected score over time, the mock exams' scores beside it, the pass mark as a line.
void expectedScore(Page& p, const StudyFigures& f) {
    constexpr int PlotHeight = 160;
    constexpr int PlotTop = 10;
    const int width = LeftMargin + f.chartWeeks * Step + 10;
    const int height = PlotTop + PlotHeight + 44;
    // Places a day, not a week: 14 pixels for 7 days is 2 pixels a day. The first Monday lies at
    // 46 and the Sunday that ends its week at 58, so a mock exam sat midweek falls between the
    // weekly points.
    const auto x = [&](qint64 day) {
        return LeftMargin + int((day - f.firstChartDay) * Step / 7) + Cell / 2;
    };
    const auto y = [](int hundredths) {
        return PlotTop + PlotHeight - hundredths * PlotHeight / 1000;
    };
    struct Sitting {
        qint64 day;
        const ExamAttempt* attempt;
    };
    std::vector<Sitting> sittings;
    for (const ExamScores& e : f.exams)
        for (const ExamAttempt& a : e.attempts) {
            // Uses the offset recorded with the session, so that it falls on the day it was for
            // the student. Sessions outside the chart's weeks are left out here, before drawing,
            // as their x would lie outside the plot.
            const qint64 day = studyDay(a.startedMs, a.utcOffsetMinutes);
            if (day >= f.firstChartDay && day <= f.today)
                sittings.push_back({day, &a});
        }
    // The table below takes the sessions one after another as the days go by and relies on this
    // order. Those of the same day may come in either order.
    std::sort(sittings.begin(), sittings.end(),
              [](const Sitting& a, const Sitting& b) { return a.day < b.day; });
    // Kept unescaped because it is used three times, as heading, as label and as the table's
    // caption, and it is escaped at each of them. The exam's title may hold any text.
    const QString heading = QStringLiteral("Nota esperada en un simulacro de %1 del examen %2")
                                .arg(questionCount(f.forecastQuestions), f.forecastExam);
    p.line(QStringLiteral("<section><h2>%1</h2><figure>").arg(escaped(heading)));
    p.line(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\" style=\"max-width:%1px\" role=\"img\" "
                          "aria-label=\"%3, al final de cada semana, con las notas de los "
                          "simulacros\">")
               .arg(width)
               .arg(height)
               .arg(escaped(heading)));
    for (int mark = 0; mark <= 10; mark += 2)
        p.line(QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#ddd\" "
                              "class=\"rejilla\"/><text x=\"0\" y=\"%4\">%5</text>")
                   .arg(LeftMargin)
                   .arg(y(mark * 100))
                   .arg(width - 10)
                   .arg(y(mark * 100) + 4)
                   .arg(mark));
    QString band;
    QString line;
    for (const ForecastPoint& pt : f.forecast) {
        // The expected score is in points and the scale takes hundredths, so it is multiplied and
        // rounded first: 6.25 becomes 625 and lies at 170 - 100 = 70. The ends of the band are in
        // hundredths already.
        line += QStringLiteral("%1,%2 ").arg(x(pt.day)).arg(y(int(std::lround(pt.expected * 100))));
        band += QStringLiteral("%1,%2 ").arg(x(pt.day)).arg(y(pt.highHundredths));
    }
    // The band is one closed outline: along the high scores from left to right, then back along
    // the low ones. For two points that is high 1, high 2, low 2, low 1; going forwards twice
    // would make the outline cross itself.
    for (auto it = f.forecast.rbegin(); it != f.forecast.rend(); ++it)
        band += QStringLiteral("%1,%2 ").arg(x(it->day)).arg(y(it->lowHundredths));
    // One point has neither a line nor an area, and its circle alone shows it. The band is written
    // before the line so that it lies underneath, and the circles come after both.
    if (f.forecast.size() > 1)
        p.line(QStringLiteral("<polygon points=\"%1\" fill=\"%2\" fill-opacity=\"0.2\"/>"
                              "<polyline points=\"%3\" fill=\"none\" stroke=\"%2\" "
                              "stroke-width=\"1.5\"/>")
                   .arg(band.trimmed(), QString::fromLatin1(Palette[0]), line.trimmed()));
    for (const ForecastPoint& pt : f.forecast)
        p.line(QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"2\" fill=\"%3\"><title>%4: "
                              "%5 esperado (entre %6 y %7)</title></circle>")
                   .arg(x(pt.day))
                   .arg(y(int(std::lround(pt.expected * 100))))
                   .arg(QString::fromLatin1(Palette[0]), dayText(pt.day),
                        scoreText(int(std::lround(pt.expected * 100))), scoreText(pt.lowHundredths),
                        scoreText(pt.highHundredths)));
    // Squares set these apart from the round points of the forecast. Both offsets of 3 are half
    // the side, which puts the square's centre on the day and the score.
    for (const Sitting& s : sittings)
        p.line(QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"6\" height=\"6\" fill=\"%3\">"
                              "<title>Simulacro del %4: %5</title></rect>")
                   .arg(x(s.day) - 3)
                   .arg(y(s.attempt->hundredths) - 3)
                   .arg(QString::fromLatin1(WrongColour), dayText(s.day),
                        scoreText(s.attempt->hundredths)));
    // A negative pass mark means that there is none. The caption makes the same test, so it speaks
    // of the broken line only when there is one.
    if (f.passHundredths >= 0)
        p.line(QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"%4\" "
                              "stroke-dasharray=\"6 4\" stroke-width=\"1.5\"><title>Se aprueba "
                              "con %5</title></line>")
                   .arg(LeftMargin)
                   .arg(y(f.passHundredths))
                   .arg(width - 10)
                   .arg(QString::fromLatin1(RightColour), scoreText(f.passHundredths)));
    const int keyY = PlotTop + PlotHeight + 22;
    // The key names the line and the squares, but not the pass mark, which the caption explains.
    // Its last markers are filled by the calls in order, so a new element in the text needs its
    // argument at the matching place.
    p.line(QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"12\" height=\"4\" fill=\"%3\"/>"
                          "<text x=\"%4\" y=\"%5\">nota esperada</text>"
                          "<rect x=\"%6\" y=\"%7\" width=\"6\" height=\"6\" fill=\"%8\"/>"
                          "<text x=\"%9\" y=\"%5\">simulacros</text>")
               .arg(LeftMargin)
               .arg(keyY)
               .arg(QString::fromLatin1(Palette[0]))
               .arg(LeftMargin + 18)
               .arg(keyY + 5)
               .arg(LeftMargin + 130)
               .arg(keyY - 1)
               .arg(QString::fromLatin1(WrongColour))
               .arg(LeftMargin + 142));
    p.line(QStringLiteral("</svg>"));
    p.line(QStringLiteral("<figcaption>La nota que cabía esperar al final de cada semana (la "
                          "franja: entre qué notas cae nueve veces de cada diez), las notas de "
                          "los simulacros hechos%1.</figcaption></figure>")
               .arg(f.passHundredths >= 0
                        ? QStringLiteral(" y, en línea discontinua, la nota que aprueba (%1)")
                              .arg(scoreText(f.passHundredths))
                        : QString()));
    p.line(QStringLiteral("<div class=\"tabla\"><table id=\"nota-esperada\"><caption>%1"
                          "</caption>")
               .arg(escaped(heading)) +
           headerRow({QStringLiteral("Día"), QStringLiteral("Nota esperada"),
                      QStringLiteral("Nueve veces de cada diez"),
                      QStringLiteral("Nota de un simulacro")}) +
           QStringLiteral("<tbody>"));
    // Carries on from one forecast point to the next, so each session is written once.
    size_t next = 0;
    for (const ForecastPoint& pt : f.forecast) {
        // Merges two lists ordered by day: before each forecast row come the sessions up to and
        // including its day. A session after the last forecast point would get no row, so the
        // forecast has to be in order and reach today, the last day a session here can have. The
        // session's row leaves the two forecast columns empty, and the forecast's row the last
        // one.
        for (; next < sittings.size() && sittings[next].day <= pt.day; ++next)
            p.line(QStringLiteral("<tr>") + cell(dayText(sittings[next].day)) + cell(QString()) +
                   cell(QString()) + cell(scoreText(sittings[next].attempt->hundredths), true) +
                   QStringLiteral("</tr>"));
        p.line(QStringLiteral("<tr>") + cell(dayText(pt.day)) +
               cell(scoreText(int(std::lround(pt.expected * 100))), true) +
               cell(QStringLiteral("de %1 a %2")
                        .arg(scoreText(pt.lowHundredths), scoreText(pt.highHundredths)),
                    true) +
               cell(QString()) + QStringLiteral("</tr>"));
    }
    p.line(QStringLiteral("</tbody></table></div></section>"));
}

} // namespace

// Writes the page from top to bottom into one string and returns it as bytes. The figures are only
// read, so the sections do not depend on each other's work, just on the conditions tested before
// some of them. The summary, the topics, their charts and the most failed questions are written in
// any case and cope with having no answers; the others need data that may not be there.
QByteArray reportHtml(const StudyFigures& f, const ReportHeading& heading) {
    Page p;
    const QString title = QStringLiteral("Estadísticas de estudio del %1").arg(dayText(f.today));
    p.line(QStringLiteral("<!DOCTYPE html>"));
    p.line(QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"es\" "
                          "xml:lang=\"es\">"));
    p.line(QStringLiteral("<head>"));
    p.line(QStringLiteral("<meta charset=\"utf-8\"/>"));
    // Taken from the constant in the header and not typed again here, so that whatever looks for
    // this text in an earlier page compares with exactly what was written.
    p.line(QStringLiteral("<meta name=\"generator\" content=\"%1\"/>")
               .arg(QString::fromLatin1(ReportGenerator)));
    p.line(QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, "
                          "initial-scale=1\"/>"));
    p.line(QStringLiteral("<title>%1</title>").arg(escaped(title)));
    // The style goes in unescaped, so it must stay free of "<" and "&", which XML would read as
    // markup. Its per cent signs do no harm: it is the argument and not the pattern, and no second
    // arg() follows.
    p.line(QStringLiteral("<style>%1</style>").arg(QString::fromUtf8(Style)));
    p.line(QStringLiteral("</head>"));
    p.line(QStringLiteral("<body>"));
    p.line(QStringLiteral("<h1>%1</h1>").arg(escaped(title)));
    // The path and the note about the first day are filled in by a single call, so a path that
    // happens to contain "%2" is kept as it is.
    p.line(QStringLiteral("<p>Historial: <code>%1</code>%2</p>")
               .arg(escaped(heading.journalPath),
                    f.sinceDay
                        ? QStringLiteral(". Respuestas desde el %1").arg(dayText(*f.sinceDay))
                        : QString()));
    // One notice for each gap, ahead of the figures, so that the reader knows of missing answers
    // before reading the totals.
    for (const JournalGap& g : f.gaps)
        p.line(QStringLiteral("<p class=\"aviso\">%1</p>").arg(escaped(gapText(g))));
    // Only adds a sentence. The sections after it are still written, with their zeros and empty
    // charts.
    if (f.answers == 0)
        p.line(QStringLiteral("<p>Todavía no hay respuestas en el historial.</p>"));
    summary(p, f);
    topicTable(p, f);
    heatMap(p, f);
    weeklyShares(p, f);
    topicBars(p, f);
    // Without an answered question there are no estimates to chart, and the vectors the function
    // indexes are read only past this test.
    if (f.scheduled > 0)
        schedulerFigures(p, f);
    // The forecast is empty when no exam was asked for, and then there is no title for the section
    // either.
    if (!f.forecast.empty())
        expectedScore(p, f);
    mostFailed(p, f);
    // Tests for mock exams, not for sessions on them: exams that nobody has sat yet still get a
    // section that says so.
    if (!f.exams.empty())
        mockExams(p, f);
    if (f.answers > 0)
        fitEvaluation(p, f);
    p.line(QStringLiteral("</body>"));
    p.line(QStringLiteral("</html>"));
    // UTF-8 has to match the charset declared in the head; the conversion is made once, on the
    // finished page.
    return p.html().toUtf8();
}

} // namespace trasvelo::study
