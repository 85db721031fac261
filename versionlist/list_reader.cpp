// The list reader: the writer's lines taken apart again, and the usual damage repaired.
#include "versionlist/list_reader.hpp"

#include <array>
#include <optional>

#include "platform/cp932.hpp"
#include "platform/utf8.hpp"
#include "versionlist/list_file.hpp"

namespace versionlist {
namespace {

// The writer's own texts, taken apart at the places its arguments go, so that reader and writer
// cannot disagree on a byte.
struct ListTexts {
    // rule and title are whole banner lines. versionPrefix is the banner's version line without
    // the version text that ends it.
    std::string rule;
    std::string title;
    std::string versionPrefix;
    // Indexed by catalogue row. Like the converter heading, each is kept without its line breaks.
    std::array<std::string, kCategoryCount> headings;
    std::string converterHeading;
    std::string markerPrefix;
    std::string definitionPrefix;
    std::string fileEnd;     // between file name and version
    std::string versionEnd;  // between version and definition name
    std::string definitionSuffix;
};

// Strips CR and LF at both ends only; breaks inside the text stay.
std::string_view WithoutLineBreaks(std::string_view text) {
    while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// Built from the writer's own text functions, so a change of wording there reaches the reader
// unchanged. The banner is split at CR LF.
ListTexts MakeListTexts() {
    ListTexts t;
    const std::string banner = BannerText();
    std::vector<std::string_view> lines;
    std::string_view rest = banner;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
    }
    t.rule = lines.at(0);
    t.title = lines.at(2);
    const std::string version = std::string(kProgramVersion) + " " + std::string(kBuildTag);
    // Every list ends this line with the program version and build tag of the run that wrote it.
    // Cutting that length off leaves the part that all versions share.
    t.versionPrefix = lines.at(3).substr(0, lines.at(3).size() - version.size());
    for (std::size_t c = 0; c < kCategoryCount; ++c) {
        t.headings[c] = WithoutLineBreaks(ProductHeadingText(ToolCatalogue[c].DisplayName));
    }
    t.converterHeading = WithoutLineBreaks(ConverterHeadingText());
    // A control byte passed as the argument shows where the argument lands; the text before it is
    // the prefix.
    const std::string marker = MarkerLineText("\x01");
    t.markerPrefix = marker.substr(0, marker.find('\x01'));
    // Three distinct control bytes mark the three argument places. The texts between them are the
    // separators after the file name and after the version.
    const std::string definition = DefinitionLineText("\x01", "\x02", "\x03");
    const std::size_t a = definition.find('\x01');
    const std::size_t b = definition.find('\x02');
    const std::size_t c = definition.find('\x03');
    t.definitionPrefix = definition.substr(0, a);
    t.fileEnd = definition.substr(a + 1, b - a - 1);
    t.versionEnd = definition.substr(b + 1, c - b - 1);
    t.definitionSuffix = WithoutLineBreaks(definition.substr(c + 1));
    return t;
}

const ListTexts& Texts() {
    // Built once, on first call; initialisation of a function-local static is thread-safe.
    static const ListTexts texts = MakeListTexts();
    return texts;
}

// ---- Encodings ----

void AppendUtf16Le(std::string& out, std::string_view bytes) {
    // Code unit at i, little-endian: byte i is low and byte i+1 is high.
    const auto unit = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    // An odd final byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t code = unit(i);
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. A surrogate left unpaired becomes U+FFFD.
        if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        platform::AppendUtf8(out, code >= 0xD800 && code < 0xE000 ? 0xFFFD : code);
    }
}

// ISO-2022-JP as a Japanese mail carries it, to Shift-JIS: a JIS X 0208 pair maps to its
// Shift-JIS pair by arithmetic, and half-width katakana (ESC ( I, or SO/SI) to 0xA1-0xDF.
std::string Iso2022JpToCp932(std::string_view in) {
    // set follows the escape sequences, while shifted follows SO/SI on its own. Either one selects
    // half-width katakana.
    enum class Set { kAscii, kKanji, kKana } set = Set::kAscii;
    bool shifted = false;
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        // An escape needs two more bytes. ESC near the end, or an unknown sequence, is copied as
        // it stands, and its two bytes are then read as ordinary input.
        if (c == 0x1B && i + 2 < in.size()) {
            const std::string_view seq = in.substr(i + 1, 2);
            if (seq == "$B" || seq == "$@") {
                set = Set::kKanji;
            } else if (seq == "(B" || seq == "(J") {
                set = Set::kAscii;
            } else if (seq == "(I") {
                set = Set::kKana;
            } else {
                out.push_back(static_cast<char>(c));
                continue;
            }
            i += 2;
            continue;
        }
        // SO turns shifting on and SI turns it off; neither is output.
        if (c == 0x0E || c == 0x0F) {
            shifted = c == 0x0E;
            continue;
        }
        // Line ends pass through in every set, so a kanji pair never takes one in.
        if (c == '\r' || c == '\n') {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // Katakana bytes 0x21-0x5F gain 0x80, so 0x31 becomes 0xB1.
        if ((set == Set::kKana || shifted) && c >= 0x21 && c <= 0x5F) {
            out.push_back(static_cast<char>(c + 0x80));
        } else if (set == Set::kKanji && c >= 0x21 && c <= 0x7E && i + 1 < in.size() &&
                   static_cast<unsigned char>(in[i + 1]) >= 0x21 &&
                   static_cast<unsigned char>(in[i + 1]) <= 0x7E) {
            // The first byte halves the row distance from 0x21 onto 0x81, jumping past 0xA0-0xDF
            // by adding 0x40. The second byte depends on whether the first is odd. Example: 0x30
            // 0x21 gives s1 = (0x0F >> 1) + 0x81 = 0x88, and because 0x30 is even, s2 = 0x21 +
            // 0x7E = 0x9F.
            const unsigned j1 = c;
            const unsigned j2 = static_cast<unsigned char>(in[++i]);
            unsigned s1 = ((j1 - 0x21) >> 1) + 0x81;
            if (s1 > 0x9F) {
                s1 += 0x40;
            }
            unsigned s2;
            if (j1 & 1) {
                s2 = j2 + 0x1F;
                // In an odd row the second byte skips 0x7F.
                if (s2 >= 0x7F) {
                    ++s2;
                }
            } else {
                s2 = j2 + 0x7E;
            }
            out.push_back(static_cast<char>(s1));
            out.push_back(static_cast<char>(s2));
        } else {
            // Any other byte, including a lone kanji byte at the end, passes through.
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

bool HasNonAscii(std::string_view bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

// The input as Shift-JIS; empty view into `owned` when converted. Says what it converted.
std::string_view AsCp932(std::string_view bytes, std::string& owned,
                         std::vector<ReadWarning>& warnings) {
    const auto converted = [&](std::string text, std::string_view name) {
        owned = std::move(text);
        warnings.push_back(ReadWarning{ReadWarningKind::kEncoding, 0, 0, std::string(name)});
        return std::string_view(owned);
    };
    // The checks run in order: byte order marks first, then ISO-2022-JP escapes anywhere in the
    // input, then UTF-8 validity.
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        std::string utf8;
        AppendUtf16Le(utf8, bytes.substr(2));
        return converted(platform::Utf8ToCp932(utf8), "UTF-16LE with a byte order mark");
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        return converted(platform::Utf8ToCp932(bytes.substr(3)), "UTF-8 with a byte order mark");
    }
    if (bytes.find("\x1B$B") != std::string_view::npos ||
        bytes.find("\x1B$@") != std::string_view::npos ||
        bytes.find("\x1B(I") != std::string_view::npos) {
        return converted(Iso2022JpToCp932(bytes), "ISO-2022-JP");
    }
    // Every list holds Shift-JIS text that is not valid UTF-8 (its banner and headings start
    // with a lead byte 0x81 followed by an ASCII byte), so a valid UTF-8 input is one converted.
    if (HasNonAscii(bytes) && platform::IsValidUtf8(bytes)) {
        return converted(platform::Utf8ToCp932(bytes), "UTF-8");
    }
    // Taken as Shift-JIS already; the view points into bytes and owned is untouched.
    return bytes;
}

// ---- Lines ----

enum class Ending { kCrCrLf, kCrLf, kLf, kNone };

struct Line {
    std::string_view text;
    Ending ending;
};

// Splits at LF and records what ended each line. "a\r\r\nb" gives "a" with kCrCrLf, then "b" with
// kNone. A text ending in LF yields no empty last line, and a third CR before LF stays in the
// text.
std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    lines.reserve(text.size() / 32 + 1);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            lines.push_back(Line{text.substr(start), Ending::kNone});
            break;
        }
        std::size_t end = lf;
        Ending ending = Ending::kLf;
        if (end > start && text[end - 1] == '\r') {
            --end;
            ending = Ending::kCrLf;
            if (end > start && text[end - 1] == '\r') {
                --end;
                ending = Ending::kCrCrLf;
            }
        }
        lines.push_back(Line{text.substr(start, end - start), ending});
        start = lf + 1;
    }
    return lines;
}

// CR is trimmed too, so a CR left in the text by SplitLines does not upset comparisons.
std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsBlank(std::string_view text) {
    return TrimEnd(text).empty();
}

// Takes off up to `levels` e-mail quotation marks ("> ", or ">" alone); the count taken off.
std::size_t Unquote(std::string_view& text, std::size_t levels) {
    // levels bounds the depth: ">>x" with levels 1 becomes ">x" and returns 1.
    std::size_t taken = 0;
    while (taken < levels && !text.empty() && text.front() == '>') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == ' ') {
            text.remove_prefix(1);
        }
        ++taken;
    }
    return taken;
}

enum class Kind { kBlank, kRule, kTitle, kVersion, kHeading, kMarker, kDefinition, kOther };

struct Classified {
    Kind kind;
    std::size_t section = 0;
};

// Definition and marker lines are recognised on the untrimmed text, and a marker needs an 'X'
// right after its prefix. Banner lines and headings are compared after trailing blanks, TABs and
// CRs are trimmed.
Classified Classify(std::string_view text) {
    const ListTexts& t = Texts();
    if (text.starts_with(t.definitionPrefix)) {
        return {Kind::kDefinition};
    }
    if (text.starts_with(t.markerPrefix) && text.size() > t.markerPrefix.size() &&
        text[t.markerPrefix.size()] == 'X') {
        return {Kind::kMarker};
    }
    const std::string_view trimmed = TrimEnd(text);
    if (trimmed.empty()) {
        return {Kind::kBlank};
    }
    if (trimmed == t.rule) {
        return {Kind::kRule};
    }
    if (trimmed == t.title) {
        return {Kind::kTitle};
    }
    // Only a prefix match, since the version after it differs from list to list.
    if (trimmed.starts_with(t.versionPrefix)) {
        return {Kind::kVersion};
    }
    // A heading must start with '#' and equal one of the heading texts exactly.
    if (trimmed.front() == '#') {
        for (std::size_t c = 0; c < kCategoryCount; ++c) {
            if (trimmed == t.headings[c]) {
                return {Kind::kHeading, c};
            }
        }
        if (trimmed == t.converterHeading) {
            return {Kind::kHeading, kConverterSection};
        }
    }
    return {Kind::kOther};
}

// Lines that can start a list: banner lines and headings, not entries.
bool IsAnchor(Kind kind) {
    return kind == Kind::kRule || kind == Kind::kTitle || kind == Kind::kVersion ||
           kind == Kind::kHeading;
}

// The three texts of a definition line whose TABs stand; nothing when it is not one.
std::optional<ListDefinition> SplitDefinition(std::string_view text) {
    const ListTexts& t = Texts();
    // The body between prefix and suffix splits at the first fileEnd, then at the first versionEnd
    // after it. The name keeps whatever follows, separators included.
    if (!text.starts_with(t.definitionPrefix) || !text.ends_with(t.definitionSuffix)) {
        return std::nullopt;
    }
    std::string_view body =
        text.substr(t.definitionPrefix.size(),
                    text.size() - t.definitionPrefix.size() - t.definitionSuffix.size());
    const std::size_t fileEnd = body.find(t.fileEnd);
    if (fileEnd == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t versionEnd = body.find(t.versionEnd, fileEnd + t.fileEnd.size());
    if (versionEnd == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t versionStart = fileEnd + t.fileEnd.size();
    return ListDefinition{std::string(body.substr(0, fileEnd)),
                          std::string(body.substr(versionStart, versionEnd - versionStart)),
                          std::string(body.substr(versionEnd + t.versionEnd.size()))};
}

// A definition line whose TABs a mail program or editor turned into blanks: file name and
// version are taken as blank-free words, the name as what follows the bracket. Nothing when the
// blanks leave more than one way to read it.
std::optional<ListDefinition> SplitBlankedDefinition(std::string_view text) {
    const ListTexts& t = Texts();
    // A line that still holds a TAB is not split at blanks.
    if (!text.starts_with(t.definitionPrefix) || !text.ends_with(t.definitionSuffix) ||
        text.find('\t') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view body =
        text.substr(t.definitionPrefix.size(),
                    text.size() - t.definitionPrefix.size() - t.definitionSuffix.size());
    // word takes the text up to the next blank, and blanks consumes a run of blanks and returns
    // its length; both advance body.
    const auto word = [&body]() {
        const std::size_t end = std::min(body.find(' '), body.size());
        const std::string_view w = body.substr(0, end);
        body.remove_prefix(end);
        return w;
    };
    const auto blanks = [&body]() {
        std::size_t n = 0;
        while (n < body.size() && body[n] == ' ') {
            ++n;
        }
        body.remove_prefix(n);
        return n;
    };
    // Example body "A.DEF  0310  [NAME": file "A.DEF", version "0310", name "NAME". When '['
    // follows the file name directly, the version is empty.
    const std::string_view file = word();
    if (file.empty() || blanks() == 0) {
        return std::nullopt;
    }
    std::string_view version;
    if (!body.starts_with('[')) {
        version = word();
        if (blanks() == 0) {
            return std::nullopt;
        }
    }
    // A third word before the bracket leaves the blanks ambiguous, so nothing is returned.
    if (!body.starts_with('[')) {
        return std::nullopt;
    }
    return ListDefinition{std::string(file), std::string(version), std::string(body.substr(1))};
}

// Line texts quoted in warnings are shown in UTF-8.
std::string Shown(std::string_view cp932) {
    return platform::Cp932ToUtf8(cp932);
}

// Reads the whole input in its constructor. Result moves the result out, so it yields the content
// only once.
class Reader {
public:
    explicit Reader(std::string_view bytes) { Read(bytes); }
    ListReadResult Result() { return std::move(result_); }

private:
    void Read(std::string_view bytes);
    void Warn(ReadWarningKind kind, std::size_t index, std::size_t lastIndex,
              std::string detail = {}) {
        // Line indices are 0-based inside the reader and 1-based in warnings; 0 is kept for
        // warnings on the whole list.
        result_.warnings.push_back(ReadWarning{kind, index + 1, lastIndex + 1, std::move(detail)});
    }
    // Each line seen without the list's quotation marks.
    std::string_view Text(std::size_t i) const {
        std::string_view text = lines_[i].text;
        Unquote(text, quoteLevels_);
        return text;
    }
    bool InnerBreak(std::size_t i) const {
        // In an exact list, a plain CR LF or LF is a break inside an entry; only CR CR LF ends the
        // entry.
        return exact_ && (lines_[i].ending == Ending::kCrLf || lines_[i].ending == Ending::kLf);
    }
    void FlushUnplaced();
    ListSection* Section(std::size_t i, std::string_view what);
    std::size_t ReadMarker(std::size_t i);
    std::size_t ReadDefinition(std::size_t i);

    ListReadResult result_;
    std::vector<Line> lines_;
    // Lines not yet known to be in the list. They are warned about one by one when a later list
    // line shows they lay inside it, or reported together as text after the list.
    std::vector<std::size_t> unplaced_;
    std::size_t quoteLevels_ = 0;
    // Set when any line from the start onward ends in CR CR LF.
    bool exact_ = false;
    // Set when a definition line was found cut off; the end-of-list cut-off check is then skipped.
    bool cutOffWarned_ = false;
    std::size_t lastEntry_ = 0;  // the last line that belongs to the list
};

// Called once a list line follows: each held line lay inside the list and gets its own warning.
void Reader::FlushUnplaced() {
    for (std::size_t i : unplaced_) {
        Warn(ReadWarningKind::kUnplaced, i, i, Shown(Text(i)));
    }
    unplaced_.clear();
}

ListSection* Reader::Section(std::size_t i, std::string_view what) {
    // The banner opens no section, so an entry before any heading is warned about and dropped.
    if (result_.content.sections.empty()) {
        Warn(ReadWarningKind::kUnplaced, i, i,
             std::string(what) + " before any section heading: " + Shown(Text(i)));
        return nullptr;
    }
    return &result_.content.sections.back();
}

// A marker line with what belongs to it; returns its last line.
std::size_t Reader::ReadMarker(std::size_t i) {
    const std::size_t first = i;
    std::string marker(Text(i).substr(Texts().markerPrefix.size()));
    if (exact_) {
        // A line break inside the marker is stored as CR LF, the line's end as CR CR LF.
        while (InnerBreak(i) && i + 1 < lines_.size()) {
            marker.push_back('\n');
            marker.append(Text(++i));
        }
    } else {
        // Without exact line ends, the following lines that classify as nothing else become the
        // marker's continuation, as long as they begin with '>' when the list is quoted. Each line
        // taken is warned about.
        while (i + 1 < lines_.size() && Classify(Text(i + 1)).kind == Kind::kOther &&
               lines_[i + 1].text.size() >= quoteLevels_ &&
               (quoteLevels_ == 0 || lines_[i + 1].text.front() == '>')) {
            ++i;
            marker.push_back('\n');
            marker.append(Text(i));
            Warn(ReadWarningKind::kContinuation, i, i,
                 "taken as the continuation of the marker in line " + std::to_string(first + 1));
        }
    }
    // Even without a section the marker's lines stay consumed; Section gives the warning.
    if (ListSection* section = Section(first, "marker")) {
        section->markers.push_back(std::move(marker));
    }
    return i;
}

// A definition line with what belongs to it; returns its last line.
std::size_t Reader::ReadDefinition(std::size_t i) {
    const std::size_t first = i;
    std::string text(Text(i));
    const std::string_view suffix = Texts().definitionSuffix;
    if (exact_) {
        while (InnerBreak(i) && i + 1 < lines_.size()) {
            text.push_back('\n');
            text.append(Text(++i));
        }
    } else {
        // A field that held a line break continues on the next lines, up to the line's end.
        std::size_t j = i;
        // Up to three further lines are tried. They are kept only when the joined text then ends
        // with the suffix; otherwise the line stands alone.
        std::string joined = text;
        while (!std::string_view(joined).ends_with(suffix) && j + 1 < lines_.size() && j - i < 3 &&
               Classify(Text(j + 1)).kind == Kind::kOther) {
            joined.push_back('\n');
            joined.append(Text(++j));
        }
        if (j > i && std::string_view(joined).ends_with(suffix)) {
            for (std::size_t k = i + 1; k <= j; ++k) {
                Warn(ReadWarningKind::kContinuation, k, k,
                     "taken as the continuation of the definition line in line " +
                         std::to_string(first + 1));
            }
            text = std::move(joined);
            i = j;
        }
    }
    // The exact split comes first. The split at blanks is tried only when it fails, with a warning
    // over all the lines used.
    std::optional<ListDefinition> definition = SplitDefinition(text);
    if (!definition) {
        definition = SplitBlankedDefinition(text);
        if (definition) {
            Warn(ReadWarningKind::kTabsAsBlanks, first, i);
        }
    }
    if (!definition) {
        // A failed line that is the input's last and lacks the suffix is taken as cut off. This
        // warning stands instead of the one checked at the end of Read.
        if (i + 1 == lines_.size() && !std::string_view(text).ends_with(suffix)) {
            cutOffWarned_ = true;
            Warn(ReadWarningKind::kCutOff, first, i, "within a definition line: " + Shown(text));
        } else {
            Warn(ReadWarningKind::kUnplaced, first, i, Shown(text));
        }
        return i;
    }
    if (ListSection* section = Section(first, "definition line")) {
        section->definitions.push_back(std::move(*definition));
    }
    return i;
}

void Reader::Read(std::string_view bytes) {
    std::string owned;
    const std::string_view text = AsCp932(bytes, owned, result_.warnings);
    lines_ = SplitLines(text);

    // The list starts at its banner or, without one, at its first heading; e-mail quotation
    // marks before them say how deeply the list is quoted.
    std::size_t start = lines_.size();
    // Each line is tried at quotation depths 0 to 8, taking off one '>' per round. The first depth
    // at which it classifies as an anchor fixes quoteLevels_ for the whole list.
    for (std::size_t i = 0; i < lines_.size() && start == lines_.size(); ++i) {
        std::string_view candidate = lines_[i].text;
        for (std::size_t levels = 0; levels <= 8; ++levels) {
            if (IsAnchor(Classify(candidate).kind)) {
                start = i;
                quoteLevels_ = levels;
                break;
            }
            if (Unquote(candidate, 1) == 0) {
                break;
            }
        }
    }
    // No anchor: isList is not set, and only an encoding warning may have been given.
    if (start == lines_.size()) {
        return;
    }
    result_.isList = true;
    for (std::size_t i = start; i < lines_.size(); ++i) {
        // A single CR CR LF from the start onward makes the whole list exact.
        if (lines_[i].ending == Ending::kCrCrLf) {
            exact_ = true;
            break;
        }
    }
    if (!exact_) {
        bool crlf = false;
        bool lf = false;
        for (std::size_t i = start; i < lines_.size(); ++i) {
            crlf = crlf || lines_[i].ending == Ending::kCrLf;
            lf = lf || lines_[i].ending == Ending::kLf;
        }
        // The endings seen are named in one warning; a list whose only line has no ending gets
        // none.
        if (crlf || lf) {
            result_.warnings.push_back(
                ReadWarning{ReadWarningKind::kLineEnds, 0, 0,
                            crlf && lf ? "CR LF and LF" : (crlf ? "CR LF" : "LF")});
        }
    }
    std::size_t firstText = start;
    std::size_t lastText = start;
    // All non-blank lines before the start become one warning, from the first of them to the last.
    for (std::size_t i = 0; i < start; ++i) {
        if (!IsBlank(lines_[i].text)) {
            firstText = std::min(firstText, i);
            lastText = i;
        }
    }
    if (firstText < start) {
        Warn(ReadWarningKind::kTextBefore, firstText, lastText);
    }

    ListContent& content = result_.content;
    bool sawVersion = false;
    lastEntry_ = start;
    std::size_t quotedUpTo = start;
    for (std::size_t i = start; i < lines_.size(); ++i) {
        std::string_view line = lines_[i].text;
        const std::size_t levels = Unquote(line, quoteLevels_);
        if (levels < quoteLevels_ && !IsBlank(line)) {
            // A line of the mail outside the quotation: not the list's.
            unplaced_.push_back(i);
            continue;
        }
        const Classified c = Classify(line);
        // Blank lines are skipped without deciding anything about the lines held back.
        if (c.kind == Kind::kBlank) {
            continue;
        }
        if (c.kind == Kind::kOther) {
            // An unknown line is held until a later list line shows it lay inside the list.
            unplaced_.push_back(i);
            continue;
        }
        // Reaching a list line shows that the held lines lay inside the list.
        FlushUnplaced();
        std::size_t last = i;
        switch (c.kind) {
            case Kind::kRule:
            case Kind::kTitle:
                content.banner = true;
                break;
            case Kind::kVersion:
                content.banner = true;
                sawVersion = true;
                content.programVersion =
                    std::string(TrimEnd(line.substr(Texts().versionPrefix.size())));
                break;
            case Kind::kHeading:
                // A repeated heading is warned about but still opens a section of its own.
                // CompareSection merges such sections by number.
                for (const ListSection& s : content.sections) {
                    if (s.section == c.section) {
                        Warn(ReadWarningKind::kRepeatedSection, i, i,
                             std::string(SectionDisplayName(c.section)));
                        break;
                    }
                }
                content.sections.push_back(ListSection{c.section, {}, {}});
                break;
            case Kind::kMarker:
                last = ReadMarker(i);
                break;
            case Kind::kDefinition:
                last = ReadDefinition(i);
                break;
            default:
                break;
        }
        // Skips the lines the entry took in, so the loop resumes after them; lastEntry_ ends at
        // the list's last line.
        i = last;
        lastEntry_ = last;
        quotedUpTo = last;
    }
    if (quoteLevels_ > 0) {
        Warn(ReadWarningKind::kQuoted, start, quotedUpTo);
    }
    if (!unplaced_.empty()) {
        // Held lines left at the end followed the last entry; one warning covers their span.
        Warn(ReadWarningKind::kTextAfter, unplaced_.front(), unplaced_.back());
        unplaced_.clear();
    }
    if (!content.banner) {
        result_.warnings.push_back(ReadWarning{ReadWarningKind::kNoBanner, 0, 0, {}});
    }
    const Line& lastLine = lines_[lastEntry_];
    // The list's end is open when its last line has no line end at all or, in an exact list,
    // anything but CR CR LF.
    const bool lastOpen =
        lastLine.ending == Ending::kNone || (exact_ && lastLine.ending != Ending::kCrCrLf);
    if (cutOffWarned_) {
        return;
    }
    // An open end counts as cut off only on the input's last line. Otherwise a banner with neither
    // a version line nor any section counts as cut within the banner.
    if (lastOpen && lastEntry_ + 1 == lines_.size()) {
        Warn(ReadWarningKind::kCutOff, lastEntry_, lastEntry_, "without its line end");
    } else if (content.banner && !sawVersion && content.sections.empty()) {
        Warn(ReadWarningKind::kCutOff, lastEntry_, lastEntry_, "within the banner");
    }
}

std::string Lines(const ReadWarning& w) {
    if (w.line == 0) {
        return "";
    }
    if (w.lastLine <= w.line) {
        return "line " + std::to_string(w.line) + ": ";
    }
    return "lines " + std::to_string(w.line) + "-" + std::to_string(w.lastLine) + ": ";
}

}  // namespace

ListReadResult ReadList(std::string_view bytes) {
    // Does not fail: an input holding no list comes back without isList set.
    return Reader(bytes).Result();
}

std::string WarningText(const ReadWarning& w) {
    const std::string at = Lines(w);
    // The meaning of detail depends on the kind: an encoding or line-end name, a section name, a
    // shown line, or a whole sentence for continuations.
    switch (w.kind) {
        case ReadWarningKind::kEncoding:
            return "the list was converted from " + w.detail + " to Shift-JIS";
        case ReadWarningKind::kLineEnds:
            return "the lines end in " + w.detail +
                   ", not CR CR LF: a line break inside an entry cannot be told from a line end";
        case ReadWarningKind::kQuoted:
            return at + "e-mail quotation marks (\"> \") taken off";
        case ReadWarningKind::kTextBefore:
            return at + "text before the list, left out";
        case ReadWarningKind::kTextAfter:
            return at + "text after the list, left out";
        case ReadWarningKind::kCutOff:
            return at + "the list is cut off here (" + w.detail + ")";
        case ReadWarningKind::kTabsAsBlanks:
            return at + "definition line whose TABs were turned into blanks, split at the blanks";
        case ReadWarningKind::kContinuation:
            return at + w.detail;
        case ReadWarningKind::kUnplaced:
            return at + "not a line of a version list, kept here: " + w.detail;
        case ReadWarningKind::kNoBanner:
            return "the list's banner is missing";
        case ReadWarningKind::kRepeatedSection:
            return at + "the section " + w.detail + " stands a second time";
    }
    // Reached only for a kind outside the enumerators.
    return at + w.detail;
}

}  // namespace versionlist
