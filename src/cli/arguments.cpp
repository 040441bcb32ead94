// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The command line of fumikazo-count: its help text and the reading of its arguments.

#include "cli/arguments.h"

#include "cli/filename.h"
#include "version.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace fumikazo {

namespace {

const char kHelp[] = R"(Usage: fumikazo-count [OPTION]... FILE...
Counts Japanese manuscripts as manuscript-paper pages: every paragraph starts a new line,
half-width characters take half a cell, and the kinsoku characters hang at the end of a full line.

Each FILE is decoded by its byte-order mark (UTF-8, UTF-16 LE, UTF-16 BE); without a mark, valid
UTF-8 is read as UTF-8 and anything else as Shift_JIS (code page 932). "-" reads standard input.
A FILE may also be a pipe or a device (<(cmd), /dev/stdin); like standard input it is read to its
end, and a FILE of more than 64 MiB is not counted.

Options:
  --format COLSxROWS     characters per line and lines per page, each 1 to 1000 (default 42x34)
  --kinsoku CHARS        the characters that may hang at the end of a full line (default "、」。");
                         an empty text lets nothing hang
  --keep-ruby            count ruby (｜親文字《るび》) as written; by default it is left out
  --notation NAME        the notation the manuscript is written in: aozora (青空文庫, the
                         default), aozora-annotated (青空文庫 whose ［＃…］ annotations count
                         nothing), kakuyomu (カクヨム), narou (小説家になろう) or pixiv
  --previous PAGES:LINES the count of an earlier session, e.g. 30:10; adds today's progress
  --range MIN-MAX        the contest's range, each bound 0 to 9999 (characters: 9999999),
                         either side empty (or 0) for no bound, e.g. 80-130 or 80-; adds where
                         the count stands: "規定まであと12枚", "規定内（残り48枚）",
                         "規定を3枚超過". A last, partly filled page is a sheet: 79枚 20行 is
                         80 sheets, 130枚 1行 is 131
  --range-unit UNIT      what --range counts: pages (sheets of --format, the default),
                         sheets400 (sheets of 400字詰め paper, 20x20:
                         "規定まであと12枚（400字詰め）") or characters (characters without
                         spaces: "規定内（残り12,000字）")
  --json                 one JSON object per line and file instead of text
  --template TEXT        print TEXT per result, its fields replaced: {file}, {pages}, {remaining},
                         {lines}, {characters}, {characters_without_spaces} (the characters
                         less every space, full-width and tab, as posting sites count),
                         {pages400}, {remaining400} (the text laid out again on 400字詰め paper,
                         20x20), {today_pages}, {today_lines} (these two need --previous),
                         {encoding}, {range_state} (under, within or over), {to_min}
                         (still missing in the range's unit, 0 once met), {to_max} (left,
                         negative when over; these three need --range, and a side without a
                         bound is empty); {{ and }} are braces. E.g. '{pages}枚 {remaining}行'
  --total                after the files, one more result for the whole manuscript: the files
                         counted as one text in the order given, each file's last paragraph ending
                         where its file ends (--previous and --range then apply to it too);
                         while a file cannot be counted, a line that says so takes its place
  --chapter-break        with --total or --pdf, each file (a chapter) starts on a new page; the
                         rest of the page before it counts as written
  --watch                print the results, then print again each result whose count changes
                         (and the total) until interrupted or the output is closed; it follows
                         regular files only
  --pdf OUT.pdf          also write the FILEs (several: the chapters of one manuscript, in the
                         order given) out as OUT.pdf on manuscript paper: one page of
                         paper per manuscript page, the lines and hanging characters as counted,
                         vertical writing on A4 landscape, the grid drawn, page numbers at the foot;
                         OUT is replaced only once the PDF is whole, and never when it is one of
                         the FILEs (through a link too) or exists without being a PDF
  --horizontal           the PDF written horizontally (on portrait paper unless --landscape)
  --paper A4|B5          the PDF's paper (default A4; B5 is JIS B5, 182 x 257 mm)
  --landscape            the PDF's paper turned sideways (the default for vertical writing)
  --portrait             the PDF's paper upright (the default for horizontal writing)
  --no-grid              the PDF without the grid: the text alone in the N x M layout
  -h, --help             show this help and exit
  --version              show the version and exit

Plain output: one line per file, tab-separated: the file, its pages and remaining lines
("36枚 4行"), its manuscript lines ("総1228行"), its characters ("全45,678字") and, with
--previous, the progress since then ("今日:5枚 28行"), and with --range, where the count stands
("規定内（残り48枚）"). In the file column (and in messages) a
backslash is written \\, a tab \t, a line break \n or \r, another control character or a byte
that is not UTF-8 \xHH, so that every line keeps its columns.

The total's first column is 合計; in a template its {file} is 合計 and its {encoding} is empty.
While a file cannot be counted, the total's line is "合計: 数えられないファイルがあります"; in
a template, every field of it is empty but {file}, the first file that cannot be counted; in JSON
it is {"error":"数えられないファイルがあります","file":FILE,"total":true}.

JSON keys, in alphabetical order: characters, characters_without_spaces, chars_per_line, encoding
(utf-8-bom, utf-16le, utf-16be, utf-8 or cp932), file, lines, lines_per_page, notation, pages,
remaining, "sheets400": {"lines", "pages"} (the text laid out again at 20x20), today_lines and
today_pages with --previous, and with --range, "range": {"max", "min" (null for no bound), "state"
("under", "within" or "over"), "to_max", "to_min" (as in the template; null for no bound), "unit"
(as --range-unit names it)}.
In "file", a byte of the name that is not UTF-8 becomes U+FFFD. The total has "file": null,
"encoding": null and "total": true.

With --watch, a file that cannot be read (missing while an editor saves it, say) has its message
printed once; its count is printed again when it is back. The output is flushed line by line.

Exit status: 0 when every file was counted, 1 when any file could not be read or decoded (its
message goes to standard error; the other files are still counted) or the output could not be
written or was closed (--pdf: the PDF could not be written), 2 for bad usage and for a --pdf OUT
that must not be written over. --watch ends with 0 when its output is closed.
)";

// The Japanese help, chosen over kHelp by inLanguage in countHelpText when the message language
// asks for it; a raw string literal like kHelp, so its backslashes are printed as written.
const char kHelpJapanese[] = R"(使い方: fumikazo-count [オプション]... ファイル...
日本語の原稿を原稿用紙の枚数で数えます。段落ごとに新しい行から始め、半角文字は半マス、
禁則文字は行末の最後のマスの外にぶら下げます。

各ファイルはバイト順マーク (UTF-8、UTF-16 LE、UTF-16 BE) で読み分けます。マークがなければ、
UTF-8 として正しいものは UTF-8、それ以外は Shift_JIS (コードページ 932) として読みます。
「-」は標準入力です。パイプやデバイス (<(cmd)、/dev/stdin) も標準入力と同じく終わりまで
読みます。64 MiB を超えるファイルは数えません。

オプション:
  --format 字数x行数     1行の字数と1枚の行数、それぞれ 1〜1000 (既定は 42x34)
  --kinsoku 文字         全角の行末にぶら下げてよい文字 (既定は「、」。」); 空にすると
                         ぶら下げなし
  --keep-ruby            ルビ (｜親文字《るび》) を書いたとおりに数える; 既定では数えない
  --notation 記法        原稿の記法: aozora (青空文庫、既定)、aozora-annotated (［＃…］の注記を
                         数えない青空文庫)、kakuyomu (カクヨム)、narou (小説家になろう)、pixiv
  --previous 枚:行       前の回の数 (例 30:10); 今日の進み具合を加える
  --range 下限-上限      応募規定の範囲、それぞれ 0〜9999 (字数は 0〜9999999)、片側は空
                         (または 0) で制限なし、例 80-130 や 80-; 規定に対する位置を加える:
                         「規定まであと12枚」「規定内（残り48枚）」「規定を3枚超過」。
                         途中まで埋まった最後の1枚も1枚: 79枚 20行は 80枚、130枚 1行は 131枚
  --range-unit 単位      --range の単位: pages (--format の枚数、既定)、sheets400 (400字詰め
                         (20x20) の枚数:「規定まであと12枚（400字詰め）」)、characters (空白を
                         除く字数:「規定内（残り12,000字）」)
  --json                 結果をファイルごとに1行の JSON オブジェクトで出す
  --template テキスト    結果ごとにテキストを出す。欄は置き換える: {file}、{pages}、{remaining}、
                         {lines}、{characters}、{today_pages}、{today_lines} (この2つは
                         --previous が要る)、{encoding}、{range_state} (under、within、over)、
                         {to_min} (範囲の単位で足りない数、満たせば 0)、{to_max} (残りの数、
                         超えると負; この3つは --range が要り、制限のない側は空)。{{ と }} は括弧そのもの。
                         例 '{pages}枚 {remaining}行'
  --total                ファイルの後に原稿全体の結果を1つ加える: 指定した順につないだ
                         ひとつの文章として数え、各ファイルの最後の段落はそのファイルの終わりで
                         終わる (--previous と --range も合計に効く); 数えられないファイルが
                         ある間は、そう伝える行が代わりに出る
  --chapter-break        --total と --pdf で、各ファイル (章) を新しい枚の頭から始める。
                         前の枚の残りは書いたものとして数える
  --watch                結果を出した後、数が変わるたびにその結果 (と合計) を出し直す。
                         中断されるか出力が閉じられるまで続ける; 通常のファイルだけを追う
  --pdf 出力.pdf         ファイルを原稿用紙に書いた PDF も出す (いくつものファイルは、指定した
                         順に1つの原稿の章として): 原稿1枚が用紙1枚、
                         行もぶら下げも数えたとおり、A4 横に縦書き、マス目あり、下にページ番号;
                         出力はPDFができあがってから置き換え、入力ファイル (リンク経由も)
                         や PDF でない既存のファイルは決して上書きしない
  --horizontal           PDF を横書きにする (--landscape がなければ縦長の用紙)
  --paper A4|B5          PDF の用紙 (既定は A4; B5 は JIS B5、182 x 257 mm)
  --landscape            PDF の用紙を横長にする (縦書きの既定)
  --portrait             PDF の用紙を縦長にする (横書きの既定)
  --no-grid              マス目のない PDF: 字数x行数の配置で文字だけ
  -h, --help             この説明を表示して終了する
  --version              バージョンを表示して終了する

通常の出力: ファイルごとにタブ区切りの1行: ファイル、枚数と最後の1枚の行数 ("36枚 4行")、
原稿の行数 ("総1228行")、字数 ("全45,678字")、--previous があればそこからの進み具合
("今日:5枚 28行")、--range があれば規定に対する位置 ("規定内（残り48枚）")。
ファイル欄 (とメッセージ) では、行や欄が崩れないように、バックスラッシュを \\、タブを \t、
改行を \n か \r、ほかの制御文字と UTF-8 でないバイトを \xHH と書きます。

合計の最初の欄は 合計 です。テンプレートでは {file} が 合計、{encoding} が空です。
数えられないファイルがある間、合計の行は「合計: 数えられないファイルがあります」、
テンプレートでは {file} (最初の数えられないファイル) 以外の欄が空、JSON では
{"error":"数えられないファイルがあります","file":ファイル,"total":true} です。

JSON のキー (アルファベット順): characters、chars_per_line、encoding (utf-8-bom、utf-16le、
utf-16be、utf-8、cp932)、file、lines、lines_per_page、notation、pages、remaining、--previous が
あれば today_lines と today_pages、--range があれば "range": {"max"、"min" (制限なしは null)、
"state" ("under"、"within"、"over")、"to_max"、"to_min" (テンプレートと同じ; 制限なしは null)、
"unit" (--range-unit の名前)}。
"file" では、名前の UTF-8 でないバイトは U+FFFD になります。合計は "file": null、
"encoding": null、"total": true です。

--watch では、読めないファイル (エディタが保存している間に消えたものなど) のメッセージを
1度だけ出し、戻ったらまた数を出します。出力は1行ごとに送り出します。

終了ステータス: すべてのファイルを数えたら 0、読めないか文字コードを読み解けないファイルが
あったとき (メッセージは標準エラー出力へ; ほかのファイルは数える) や出力を書けないか閉じられた
とき (--pdf: PDF を書けなかったとき) は 1、使い方の誤りと上書きしてはならない --pdf の出力には
2。--watch は出力が閉じられると 0 で終わります。
)";

// Parses a whole signed decimal number, or gives no value. The pattern admits only an optional
// minus and digits, so text such as " 30" or "+30" is refused here before toInt sees it.
std::optional<qint32> parseInt32(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    // toInt still clears `ok` on a number that fits the pattern but not 32 bits: "2147483648"
    // passes the pattern and gives no value, while "2147483647" gives that number.
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// Reads a --format value; no value when it is not COLSxROWS, each 1 to 1000.
std::optional<std::pair<int, int>> parseFormat(const QString& text) {
    // One or more digits on each side of an x or X, nothing around them: "42x34" and "42X34"
    // match, while "42 x 34" and "x34" do not.
    static const QRegularExpression format(QStringLiteral("^([0-9]+)[xX]([0-9]+)$"));
    const QRegularExpressionMatch match = format.match(text);
    // Without a match both flags stay false, so the check below turns every unmatched text into no
    // value without a separate branch.
    bool okCols = false, okRows = false;
    const int cols = match.hasMatch() ? match.captured(1).toInt(&okCols) : 0;
    const int rows = match.hasMatch() ? match.captured(2).toInt(&okRows) : 0;
    // toInt also clears its flag when the digits overflow an int, so "99999999999x1" ends here
    // like "0x5" or "1001x34"; "42x34" gives {42, 34}.
    if (!okCols || !okRows || cols < 1 || cols > 1000 || rows < 1 || rows > 1000)
        return std::nullopt;
    return std::pair{cols, rows};
}

// Reads a --previous value, PAGES:LINES.
std::optional<PageCount> parsePrevious(const QString& text) {
    // The first colon splits the value. Requiring it past position 0 refuses ":10" and, since
    // indexOf gives -1 when there is none, a text with no colon at all.
    const qsizetype colon = text.indexOf(u':');
    const std::optional<qint32> pages = colon > 0 ? parseInt32(text.left(colon)) : std::nullopt;
    // Everything after the first colon must be one number, so "30:10:2" fails because "10:2" does
    // not match parseInt32's pattern; "30:10" gives 30 pages and 10 lines.
    const std::optional<qint32> lines = colon > 0 ? parseInt32(text.mid(colon + 1)) : std::nullopt;
    if (!pages || !lines)
        return std::nullopt;
    return PageCount{*pages, *lines};
}

// What is wrong with the template's fields for the other options, or an empty text.
QString templateInconsistency(const CountOptions& options, MessageLanguage language) {
    // The fields that only mean something once a range is given; any field whose name begins with
    // "today_" likewise needs --previous.
    static const QStringList rangeFields{QStringLiteral("range_state"), QStringLiteral("to_min"),
                                         QStringLiteral("to_max")};
    // Fields are checked in the order fields() gives them and the first one lacking its option is
    // reported, so a template naming both {today_pages} and {to_min} without either option reports
    // only one of them.
    for (const QString& field : options.outputTemplate->fields()) {
        if (!options.previous && field.startsWith(QLatin1String("today_")))
            return inLanguage(language, "the field {%1} needs --previous",
                              "欄 {%1} には --previous が要ります")
                .arg(field);
        if (!options.range && rangeFields.contains(field))
            return inLanguage(language, "the field {%1} needs --range",
                              "欄 {%1} には --range が要ります")
                .arg(field);
    }
    return {};
}

// What is wrong with --pdf and the other options, or an empty text.
QString pdfInconsistency(const CountOptions& options, MessageLanguage language) {
    const auto say = [language](const char* english, const char* japanese) {
        return inLanguage(language, english, japanese);
    };
    // Checked before the path, so "--pdf= --watch" reports the pair rather than the empty name.
    if (options.watch)
        return say("--pdf and --watch cannot be used together",
                   "--pdf と --watch は一緒に使えません");
    // An empty path can only come from "--pdf=" with nothing after the sign; a separate value
    // argument, even an empty one, is taken as the bytes given.
    if (options.pdf->path.isEmpty())
        return say("--pdf needs a file name", "--pdf にはファイル名が要ります");
    return {};
}

// What is wrong with a complete set of options, or an empty text.
QString inconsistency(const CountOptions& options, MessageLanguage language) {
    // Each check below returns at once, so only the first problem in this order is reported, and
    // the order decides which message a user sees when several apply.
    const auto say = [language](const char* english, const char* japanese) {
        return inLanguage(language, english, japanese);
    };
    if (options.files.empty())
        return say("no FILE given", "ファイルが指定されていません");
    if (options.json && options.outputTemplate)
        return say("--json and --template cannot be used together",
                   "--json と --template は一緒に使えません");
    if (options.outputTemplate) {
        if (QString wrong = templateInconsistency(options, language); !wrong.isEmpty())
            return wrong;
    }
    if (options.pdf) {
        if (QString wrong = pdfInconsistency(options, language); !wrong.isEmpty())
            return wrong;
    }
    // Chapter breaks only matter where files are joined: in the total or in the PDF.
    if (options.chapterBreak && !options.total && !options.pdf)
        return say("--chapter-break needs --total or --pdf",
                   "--chapter-break には --total か --pdf が要ります");
    // Any file argument that is exactly "-" reads standard input, including a "-" given after
    // "--", which parseArguments keeps as a file too.
    const bool readsStandardInput =
        std::any_of(options.files.begin(), options.files.end(),
                    [](const FileArgument& file) { return file.native == "-"; });
    if (options.watch && readsStandardInput)
        return say("--watch cannot follow standard input", "--watch は標準入力を追えません");
    return {};
}

} // namespace

// argv[0], the program's own name, is skipped. Each argument is kept as raw bytes up to its
// terminating NUL, so a file name that is not valid UTF-8 still reaches the file system unchanged,
// while parseArguments decodes only for display and for option names.
QList<QByteArray> argumentBytes(int argc, char** argv) {
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    return arguments;
}

QString countHelpText(MessageLanguage language) {
    return inLanguage(language, kHelp, kHelpJapanese);
}

// FUMIKAZO_VERSION is joined to the surrounding literals at compile time, so it must expand to a
// plain string literal.
QString countVersionText() {
    return QStringLiteral("fumikazo-count " FUMIKAZO_VERSION "\n");
}

namespace {

// What the reading of the counter's command line has found so far.
struct CountReading {
    // Chosen before reading starts, it selects every message's language, including the ones from
    // later checks.
    MessageLanguage language;
    // Refers to the options of the ParsedArguments being built, so the table's functions write
    // into the result directly.
    CountOptions& options;
    // The PDF's settings are gathered here whatever the order of the options, and reach the
    // options only when --pdf was given.
    PdfRequest pdf;
    std::optional<QByteArray> pdfPath;
    // Only the first PDF-shaping option is kept, so "--no-grid --paper B5" without --pdf reports
    // "--no-grid needs --pdf".
    QString paperOption;              // the first option that shapes the PDF (they need --pdf)
    // Kept as text until every argument is read, because --range-unit may follow --range: "--range
    // 80-130 --range-unit sheets400" counts 80 to 130 sheets of 400字詰め paper.
    std::optional<QString> rangeText; // --range, read once its unit is known
    std::optional<RangeUnit> rangeUnit;
};

// "pages|sheets400|characters", as --notation lists its names.
QString rangeUnitNames() {
    // Built from kRangeUnits, so a unit added there shows up in the --range-unit message without
    // further change.
    QStringList names;
    for (RangeUnit unit : kRangeUnits)
        names.append(rangeUnitName(unit));
    return names.join(u'|');
}

// The range of --range in the unit of --range-unit: an empty text, or what is wrong.
QString readRange(CountReading& r) {
    // Runs once after all arguments: with no --range a --range-unit alone is an error, and with
    // neither there is nothing to check.
    if (!r.rangeText) {
        if (r.rangeUnit)
            return inLanguage(r.language, "--range-unit needs --range",
                              "--range-unit には --range が要ります");
        return {};
    }
    // The unit defaults to manuscript pages when --range-unit was not given.
    const RangeUnit unit = r.rangeUnit.value_or(RangeUnit::Pages);
    // parseTargetRange fills in the range or leaves no value; on failure the message names the
    // upper bound of the chosen unit through targetBoundLimit.
    r.options.range = parseTargetRange(*r.rangeText, unit);
    if (r.options.range)
        return {};
    return inLanguage(r.language,
                      "bad --range '%1': expected MIN-MAX, each 0 to %2 or empty, at "
                      "least one of them given, MIN not above MAX, e.g. 80-130",
                      "--range '%1' が正しくありません: 下限-上限 (それぞれ 0〜%2 か空、"
                      "少なくとも片方を指定し、下限は上限以下; 例 80-130) で指定して"
                      "ください")
        .arg(*r.rangeText)
        .arg(targetBoundLimit(unit));
}

// The options after --help, --version and --pdf: a switch, or an option with a value whose reading
// says what is wrong with it (an empty text when nothing is).
struct CountOption {
    // The name is compared with the argument as written, after any "=value" has been cut off.
    QLatin1String name;
    // True for the switches and values that only shape the PDF; readTableOption notes the first
    // such option so a missing --pdf can be reported by its name.
    bool shapesPdf = false;
    // Each table entry gives exactly one of `set` (a switch) and `take` (an option with a value);
    // readTableOption calls `take` whenever `set` is null.
    void (*set)(CountReading&) = nullptr;
    QString (*take)(CountReading&, const QString& value) = nullptr;
};

// Options not named in this table are handled before it is searched (--help, -h, --version, --pdf)
// or rejected as unknown. Lambdas without captures convert to the plain function pointers of
// CountOption. A repeated option is applied again, so the last one wins: "--landscape --portrait"
// leaves portrait paper.
const CountOption kCountOptions[] = {
    {QLatin1String("--keep-ruby"), false, [](CountReading& r) { r.options.leaveOutRuby = false; }},
    {QLatin1String("--json"), false, [](CountReading& r) { r.options.json = true; }},
    {QLatin1String("--total"), false, [](CountReading& r) { r.options.total = true; }},
    {QLatin1String("--chapter-break"), false,
     [](CountReading& r) { r.options.chapterBreak = true; }},
    {QLatin1String("--watch"), false, [](CountReading& r) { r.options.watch = true; }},
    {QLatin1String("--horizontal"), true, [](CountReading& r) { r.pdf.vertical = false; }},
    {QLatin1String("--landscape"), true, [](CountReading& r) { r.pdf.landscape = true; }},
    {QLatin1String("--portrait"), true, [](CountReading& r) { r.pdf.landscape = false; }},
    {QLatin1String("--no-grid"), true, [](CountReading& r) { r.pdf.grid = false; }},
    {QLatin1String("--format"), false, nullptr,
     [](CountReading& r, const QString& text) {
         const std::optional<std::pair<int, int>> format = parseFormat(text);
         // A bad value ends the whole reading at once with this message; charsPerLine and
         // linesPerPage are left as they were.
         if (!format)
             return inLanguage(r.language, "bad --format '%1': expected COLSxROWS, each 1 to 1000",
                               "--format '%1' が正しくありません: 字数x行数 (それぞれ 1〜1000) "
                               "で指定してください")
                 .arg(text);
         r.options.charsPerLine = format->first;
         r.options.linesPerPage = format->second;
         return QString();
     }},
    {QLatin1String("--paper"), true, nullptr,
     [](CountReading& r, const QString& text) {
         const std::optional<Paper> paper = paperFromName(text);
         if (!paper)
             return inLanguage(r.language, "bad --paper '%1': expected A4 or B5",
                               "--paper '%1' が正しくありません: A4 か B5 を指定してください")
                 .arg(text);
         r.pdf.paper = *paper;
         return QString();
     }},
    {QLatin1String("--notation"), false, nullptr,
     [](CountReading& r, const QString& text) {
         const std::optional<Notation> notation = notationFromName(text);
         if (!notation)
             return inLanguage(r.language, "bad --notation '%1': expected %2",
                               "--notation '%1' が正しくありません: %2 のどれかを指定してください")
                 .arg(text, notationNames());
         r.options.notation = *notation;
         return QString();
     }},
    {QLatin1String("--kinsoku"), false, nullptr,
     [](CountReading& r, const QString& text) {
         // Taken as given with no check: an empty value ("--kinsoku=") is allowed and lets nothing
         // hang.
         r.options.kinsoku = text;
         return QString();
     }},
    {QLatin1String("--previous"), false, nullptr,
     [](CountReading& r, const QString& text) {
         // Assigned even when parsing fails, but a failure ends the reading anyway through the
         // message returned below.
         r.options.previous = parsePrevious(text);
         if (!r.options.previous)
             return inLanguage(r.language, "bad --previous '%1': expected PAGES:LINES, e.g. 30:10",
                               "--previous '%1' が正しくありません: 枚:行 (例 30:10) で指定して"
                               "ください")
                 .arg(text);
         return QString();
     }},
    {QLatin1String("--range"), false, nullptr,
     [](CountReading& r, const QString& text) {
         // Only stored here; readRange parses it once the unit is known.
         r.rangeText = text;
         return QString();
     }},
    {QLatin1String("--range-unit"), false, nullptr,
     [](CountReading& r, const QString& text) {
         r.rangeUnit = rangeUnitFromName(text);
         if (!r.rangeUnit)
             return inLanguage(r.language, "bad --range-unit '%1': expected %2",
                               "--range-unit '%1' が正しくありません: %2 のどれかを指定して"
                               "ください")
                 .arg(text, rangeUnitNames());
         return QString();
     }},
    {QLatin1String("--template"), false, nullptr,
     [](CountReading& r, const QString& text) {
         QString error;
         // OutputTemplate::parse writes its message into `error` when it gives no template, and
         // that message becomes the usage error.
         r.options.outputTemplate = OutputTemplate::parse(text, &error, r.language);
         return r.options.outputTemplate ? QString() : error;
     }},
};

// Reads the option `arguments[i]` (moving `i` past a value it takes): the action that ends the
// reading (help, version, a usage error with its message), or nothing to go on.
using OptionEnd = std::optional<std::pair<ParsedArguments::Action, QString>>;

// Any usage error ends the reading at once: parseArguments returns it without looking at later
// arguments.
OptionEnd usageError(const QString& message) {
    return std::pair{ParsedArguments::Action::UsageError, message};
}

QString takesNoValue(MessageLanguage language, const QString& option) {
    return inLanguage(language, "option %1 takes no value", "オプション %1 は値をとりません")
        .arg(option);
}

QString needsValue(MessageLanguage language, const QString& option) {
    return inLanguage(language, "option %1 needs a value", "オプション %1 には値が要ります")
        .arg(option);
}

// One option of the table, its value (when it takes one) inline or the next argument.
OptionEnd readTableOption(CountReading& reading, const CountOption& option,
                          const std::optional<QString>& inlineValue,
                          const QList<QByteArray>& arguments, qsizetype& i) {
    // The message names the option from the table rather than the user's text, so "--format=1"
    // that fails reports "--format".
    const QString argument(option.name);
    if (option.shapesPdf && reading.paperOption.isEmpty())
        reading.paperOption = argument;
    // A switch refuses "=value": "--json=1" is a usage error, not a true value.
    if (option.set) {
        if (inlineValue)
            return usageError(takesNoValue(reading.language, argument));
        option.set(reading);
        return std::nullopt;
    }
    // The value may come from the next argument; when the option is the last argument, it has
    // none.
    if (!inlineValue && i + 1 >= arguments.size())
        return usageError(needsValue(reading.language, argument));
    // The next argument is taken as the value whatever it looks like, so "--kinsoku -" sets the
    // kinsoku to "-" and "--format --json" fails as a bad format rather than setting --json.
    const QString text = inlineValue ? *inlineValue : QString::fromUtf8(arguments.at(++i));
    if (const QString error = option.take(reading, text); !error.isEmpty())
        return usageError(error);
    return std::nullopt;
}

// Reads the option at `i` (and its value, moving `i` past it) into `reading`. What ends the
// reading (help, version, a usage error with its message), or nothing to go on.
OptionEnd readCountOption(CountReading& reading, const QList<QByteArray>& arguments, qsizetype& i) {
    using Action = ParsedArguments::Action;
    // The argument is decoded only to compare option names; --pdf keeps the raw bytes in `native`.
    const QByteArray& native = arguments.at(i);
    QString argument = QString::fromUtf8(native);
    // "--name=value" or "--name value".
    std::optional<QString> inlineValue;
    // Only long options are split, and at the first "=": "--kinsoku==" gives the value "=". A
    // short option such as "-h=1" is not split and ends as an unknown option.
    if (const qsizetype eq = argument.indexOf(u'='); argument.startsWith(u"--") && eq > 0) {
        inlineValue = argument.mid(eq + 1);
        argument.truncate(eq);
    }
    // Help and version end the reading at once, so "--help" followed by a bad option still shows
    // help; a bad option before it would already have ended the reading.
    const bool help = argument == QLatin1String("-h") || argument == QLatin1String("--help");
    const bool version = argument == QLatin1String("--version");
    if ((help || version) && inlineValue)
        return usageError(takesNoValue(reading.language, argument));
    if (help || version)
        return std::pair{help ? Action::ShowHelp : Action::ShowVersion, QString()};
    // --pdf is handled apart from the table because its value stays in bytes, so that a name that
    // is not UTF-8 still names the same file.
    if (argument == QLatin1String("--pdf")) {
        // The output's name is kept as the bytes the shell passed.
        if (inlineValue)
            reading.pdfPath = native.mid(native.indexOf('=') + 1);
        else if (i + 1 < arguments.size())
            reading.pdfPath = arguments.at(++i);
        else
            return usageError(needsValue(reading.language, argument));
        // A repeated --pdf replaces the earlier path: the last one given is written.
        return std::nullopt;
    }
    // A plain search of the table; an option's name must match in full, so "--form" is unknown
    // rather than taken for --format.
    for (const CountOption& option : kCountOptions) {
        if (argument == option.name)
            return readTableOption(reading, option, inlineValue, arguments, i);
    }
    return usageError(
        inLanguage(reading.language, "unknown option %1", "知らないオプションです: %1")
            .arg(argument));
}

} // namespace

// Arguments are read from left to right into CountReading; the cross-option checks wait until all
// are read, so the order of the options only matters where one is repeated.
ParsedArguments parseArguments(const QList<QByteArray>& arguments, MessageLanguage language) {
    using Action = ParsedArguments::Action;
    ParsedArguments parsed;
    parsed.language = language;
    // The remaining fields of the reading start empty: default PDF settings, no PDF path, no
    // PDF-shaping option seen, no range text and no range unit.
    CountReading reading{language, parsed.options, {}, {}, {}, {}, {}};
    // Every return goes through here and hands back a copy of `parsed` with its action and message
    // set.
    const auto finish = [&parsed](Action action, const QString& error = {}) {
        parsed.action = action;
        parsed.error = error;
        return parsed;
    };
    // After "--" every argument is a file, so a file named "--json" can still be counted.
    bool onlyFiles = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& native = arguments.at(i);
        // A lone "-" is a file (standard input), not an option. escapedFileName makes the name
        // shown in output and messages, while `native` keeps the bytes used to open the file.
        if (onlyFiles || native == "-" || !native.startsWith('-')) {
            parsed.options.files.push_back({native, escapedFileName(native)});
        } else if (native == "--") {
            onlyFiles = true;
        } else if (const auto ended = readCountOption(reading, arguments, i)) {
            return finish(ended->first, ended->second);
        }
    }
    // Read only after every argument, so --range and --range-unit may come in either order.
    if (const QString error = readRange(reading); !error.isEmpty())
        return finish(Action::UsageError, error);
    // The path is copied in only now, so PDF options given before --pdf still reach the request.
    if (reading.pdfPath) {
        reading.pdf.path = *reading.pdfPath;
        parsed.options.pdf = reading.pdf;
    } else if (!reading.paperOption.isEmpty()) {
        return finish(Action::UsageError,
                      inLanguage(language, "%1 needs --pdf", "%1 には --pdf が要ります")
                          .arg(reading.paperOption));
    }
    // The checks across options come last, after every value has been read and found well formed
    // on its own.
    if (const QString error = inconsistency(parsed.options, language); !error.isEmpty())
        return finish(Action::UsageError, error);
    // Reached only when nothing ended the reading early: the files are to be counted with these
    // options.
    return finish(Action::Count);
}

} // namespace fumikazo
