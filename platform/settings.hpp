// The suite's settings file: where it is looked for and how its values are read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Only this much of a settings file is read, and only this much of each of its lines is kept:
// a real settings file is a few hundred bytes, and no file under that name can make a
// program take more memory or time than this.
inline constexpr std::size_t kSettingsReadLimit = 16 * 1024 * 1024;
inline constexpr std::size_t kSettingsLineLimit = 64 * 1024;

// The path of the settings file named name (letter case of the name not significant): in
// $WINDIR, else in $XDG_CONFIG_HOME (default ~/.config), else in /etc; on Windows in the
// Windows directory. Only a regular file counts: anything else under the name is passed over
// like a missing file. None when there is none.
std::optional<std::string> FindSettingsFile(std::string_view name);

// Reads INI text line by line with the suite's platform's rules: section and key names without
// regard to case, the first occurrence counting, a section header only with its closing
// bracket; a value with surrounding blanks and one pair of enclosing double quotes removed,
// ending at its first NUL as a C string does; lines starting with ";" are comments.
class ProfileReader {
public:
    ProfileReader(std::string_view section, std::string_view key) : section_(section), key_(key) {}
    // Takes the next line, without its line feed. True once the key has been met; Value()
    // then holds its value and further lines change nothing.
    bool TakeLine(std::string_view line);
    const std::string& Value() const { return value_; }

private:
    std::string section_;
    std::string key_;
    std::string value_;
    bool inSection_ = false;
    bool sectionSeen_ = false;
    bool found_ = false;
};

// A settings file's bytes as the lines a ProfileReader takes, read as the suite's platform
// reads them: a UTF-16LE byte-order mark makes the text UTF-16LE (converted to UTF-8, a lone
// surrogate becoming U+FFFD), a UTF-8 one is dropped, any other text is taken byte for byte;
// CR, LF and CR LF each end a line; a line keeps at most kSettingsLineLimit bytes (whole
// characters of a converted text).
class ProfileTextReader {
public:
    explicit ProfileTextReader(ProfileReader& reader) : reader_(reader) {}
    // Takes the file's next bytes; true once the key has been met.
    bool Take(std::string_view bytes);
    // The end of the file: the last line, if it has no line end.
    bool Finish();

private:
    bool TakeText(std::string_view bytes);
    bool TakeUtf16(std::string_view bytes);
    bool TakeChar(std::string_view utf8);

    enum class Encoding { kUnknown, kBytes, kUtf16Le };
    ProfileReader& reader_;
    Encoding encoding_ = Encoding::kUnknown;
    std::string head_;            // the first bytes, until the byte-order mark is told
    std::string odd_;             // a UTF-16 code unit's first byte
    char16_t highSurrogate_ = 0;  // waiting for its low half
    std::string line_;
    bool found_ = false;
};

// The value of key in section of INI text, the settings file's bytes as ProfileTextReader
// reads them; empty when missing.
std::string ProfileString(std::string_view iniText, std::string_view section, std::string_view key);

// The value of key in section of the named settings file; empty when the file is missing,
// unreadable or no regular file, and when the key is missing.
std::string ReadProfileString(std::string_view fileName, std::string_view section,
                              std::string_view key);

}  // namespace platform
