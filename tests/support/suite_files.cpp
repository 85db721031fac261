// Building suite files.
#include "support/suite_files.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "versionlist/catalogue.hpp"

namespace testing_support {

// The same size and seed always give the same bytes. Each 32-bit value fills four bytes, low byte
// first; for size 10, two values give eight bytes and the last two take the low byte of one value
// each.
std::string NoiseBytes(std::size_t size, std::uint32_t seed) {
    std::string bytes(size, '\0');
    Xorshift random(seed);
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        const std::uint32_t x = random.Next();
        for (int k = 0; k < 4; ++k) {
            bytes[i + k] = static_cast<char>(x >> (8 * k));
        }
    }
    for (; i < size; ++i) {
        bytes[i] = static_cast<char>(random.Next());
    }
    return bytes;
}

std::string QuietBytes(std::size_t size, std::uint32_t seed) {
    std::string bytes = NoiseBytes(size, seed);
    // Noise with no '@', so no "@(#)" can appear outside the markers placed on purpose.
    std::replace(bytes.begin(), bytes.end(), '@', '#');
    return bytes;
}

std::string MarkerBytes(std::string_view text) {
    // For "tool 1.2" this gives "@(#) tool 1.2" and a zero byte, 14 bytes.
    std::string bytes = "@(#) ";
    bytes.append(text);
    bytes.push_back('\0');
    return bytes;
}

std::string ToolImage(std::initializer_list<std::string_view> markers) {
    // 300 quiet bytes, then for each marker the marker and 100 quiet bytes, each gap seeded 2, 3
    // and so on.
    std::string image = QuietBytes(300, 1);
    std::uint32_t seed = 2;
    for (const auto marker : markers) {
        image += MarkerBytes(marker);
        image += QuietBytes(100, seed++);
    }
    return image;
}

std::string NoisyToolImage(std::initializer_list<std::string_view> markers, std::uint32_t seed) {
    // Unlike ToolImage the noise keeps its '@' bytes; both fixed texts below are appended with
    // their terminating zero byte, 23 and 30 bytes.
    std::string image = "MZ" + NoiseBytes(700, seed);
    image.append("@(#)Xno blank before X", 23);
    image.append(NoiseBytes(300, seed + 1));
    for (const auto marker : markers) {
        image += MarkerBytes(marker);
        // The seed adds the image's current length, so each gap gets its own noise.
        image.append(NoiseBytes(450, seed + 2 + static_cast<std::uint32_t>(image.size())));
    }
    image.append("@(#) xsmall x is not a marker", 30);
    image.append(NoiseBytes(200, seed + 3));
    return image;
}

std::string KomaDefinition(std::string_view nameField8, std::string_view versionDigits) {
    // The 128-byte header is zero-filled; the name goes at offset 48 (up to 8 bytes) and the
    // version at 56 (up to 16), ending by byte 72.
    if (nameField8.size() > 8 || versionDigits.size() > 16) {
        throw std::invalid_argument("field too long");
    }
    std::string bytes(128, '\0');
    bytes.replace(48, nameField8.size(), nameField8);
    bytes.replace(56, versionDigits.size(), versionDigits);
    return bytes;
}

std::string OtherDefinition(std::string_view versionField, std::string_view nameField32) {
    // The version goes at offset 56 (up to 8 bytes) and the name at 64 (up to 32) in a zero-filled
    // 128-byte header.
    if (versionField.size() > 8 || nameField32.size() > 32) {
        throw std::invalid_argument("field too long");
    }
    std::string bytes(128, '\0');
    bytes.replace(56, versionField.size(), versionField);
    bytes.replace(64, nameField32.size(), nameField32);
    return bytes;
}

std::string NumberedDefinition(std::size_t category, std::size_t number, std::size_t bodySize) {
    std::array<char, 40> name{};
    std::array<char, 40> version{};
    std::string header;
    if (versionlist::ToolCatalogue.at(category).Layout == versionlist::DefinitionLayout::kKoma) {
        // Eight bytes of name ended by blanks; the version's digits around its full stop.
        std::snprintf(name.data(), name.size(), "SH%-6zu", number % 1000000);
        std::snprintf(version.data(), version.size(), "%02zu%02zu", 1 + number % 9, number % 100);
        header = KomaDefinition(std::string_view(name.data(), 8), version.data());
    } else {
        // A remark after an equals sign, which the name leaves out.
        std::snprintf(version.data(), version.size(), "V%zu.%02zu", 1 + number % 9, number % 100);
        std::snprintf(name.data(), name.size(), "== CPU%zu = set %zu", number, category);
        const std::string_view nameText(name.data());
        header = OtherDefinition(version.data(), nameText.substr(0, 32));
    }
    // Both layouts get the same 16-byte tag at the start; their fields start at offset 48 or
    // later, so the tag leaves them untouched.
    header.replace(0, 16, "KOMA DEFINITION ");
    // The body's noise is seeded by the number, so equal numbers give equal bodies.
    return header + NoiseBytes(bodySize, static_cast<std::uint32_t>(number));
}

std::string NumberedDefinitionName(std::size_t category, std::size_t number) {
    // The first '*' of the category's pattern becomes the number padded to five digits, 7 giving
    // 00007; larger numbers keep all their digits.
    std::string name(versionlist::ToolCatalogue.at(category).DefinitionPattern);
    std::array<char, 16> digits{};
    std::snprintf(digits.data(), digits.size(), "%05zu", number);
    name.replace(name.find('*'), 1, digits.data());
    return name;
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    // trunc replaces any earlier content; binary keeps the bytes unchanged where the library would
    // translate line ends.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, so a failure to open, write or flush ends in the exception.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace testing_support
