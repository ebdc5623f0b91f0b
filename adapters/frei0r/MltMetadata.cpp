/*
 * Builds the MLT YAML metadata text for the filter from the effect's description, its FFGL
 * parameters and the frei0r layout. mltMetadata writes the filter's header fields, then finds the
 * FFGL parameter behind each layout entry and has writeParam emit a block whose type, default and
 * widget depend on the entry's kind. Each parameter's identifier is its position in the layout,
 * the same index frei0r calls use. Option entries come from mltOptionEntries, which prefixes each
 * label with the number that selects it.
 */
#include "MltMetadata.h"

#include <cstdio>
#include <sstream>

namespace frei0r {

namespace {

// Escapes quotes and backslashes and turns newlines into spaces, so each value stays on one YAML
// line: a"b becomes "a\"b".
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

// Four significant digits: 0.5 gives "0.5", 1.0 / 3 gives "0.3333", 1.0 gives "1".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.4g", value);
    return text;
}

std::string hexColor(const Rgb& rgb) {
    // Rounds to the nearest byte: 0.5 * 255 + 0.5 = 128, so r = 1, g = 0.5, b = 0 gives #ff8000.
    auto byte = [](double v) { return int(v * 255.0 + 0.5); };
    char text[16];
    std::snprintf(text, sizeof(text), "#%02x%02x%02x", byte(rgb.r), byte(rgb.g), byte(rgb.b));
    return text;
}

// Matches on ParamInfo::index, not on the vector position; the first match wins.
const ffglhost::ParamInfo* ffglParam(const std::vector<ffglhost::ParamInfo>& params, uint32_t index) {
    for (const ffglhost::ParamInfo& p : params) {
        if (p.index == index) {
            return &p;
        }
    }
    return nullptr;
}

void writeParam(std::ostream& out, size_t index, const Frei0rParam& param,
                const ffglhost::ParamInfo& source) {
    // The layout position, quoted, so that MLT reads the identifier as a string.
    out << "  - identifier: \"" << index << "\"\n";
    out << "    title: " << quoted(param.name) << "\n";
    out << "    description: " << quoted(param.explanation) << "\n";
    out << "    mutable: yes\n";
    switch (param.kind) {
        case ParamKind::Number:
            out << "    type: float\n    minimum: 0\n    maximum: 1\n";
            out << "    default: " << number(param.initial.number) << "\n    widget: slider\n";
            break;
        case ParamKind::Toggle:
        case ParamKind::Event:
            // The default is 1 only when the initial value is above 0.5.
            out << "    type: boolean\n    default: " << (param.initial.number > 0.5 ? 1 : 0)
                << "\n    widget: checkbox\n";
            break;
        case ParamKind::Option: {
            const std::vector<std::string> entries = mltOptionEntries(source);
            out << "    type: string\n    widget: combo\n    values:\n";
            for (const std::string& entry : entries) {
                out << "      - " << quoted(entry) << "\n";
            }
            // The default is written only when optionIndex yields a position inside entries.
            const size_t chosen = optionIndex(param.initial.number, entries.size());
            if (chosen < entries.size()) {
                out << "    default: " << quoted(entries[chosen]) << "\n";
            }
            break;
        }
        case ParamKind::HsbColor:
        case ParamKind::RgbColor:
            out << "    type: color\n    default: " << quoted(hexColor(param.initial.color))
                << "\n    widget: color\n";
            break;
        case ParamKind::Text:
            out << "    type: string\n    default: " << quoted(param.initial.text) << "\n    widget: text\n";
            break;
    }
}

}  // namespace

std::vector<std::string> mltOptionEntries(const ffglhost::ParamInfo& option) {
    std::vector<std::string> entries;
    const size_t count = option.elements.size();
    for (size_t k = 0; k < count; ++k) {
        // Evenly spaced over 0..1: three elements give 0, 0.5 and 1, for entries such as "0.5
        // Medium"; a single element gets 0.
        const double value = count > 1 ? double(k) / double(count - 1) : 0.0;
        entries.push_back(number(value) + " " + option.elements[k].label);
    }
    return entries;
}

std::string mltMetadata(const ffglhost::PluginDescription& effect,
                        const std::vector<ffglhost::ParamInfo>& params,
                        const std::vector<Frei0rParam>& layout, const std::string& filterName) {
    std::ostringstream out;
    out << "schema_version: 0.3\n";
    out << "type: filter\n";
    out << "identifier: " << quoted("frei0r." + filterName) << "\n";
    out << "title: " << quoted(effect.name) << "\n";
    out << "version: " << effect.majorVersion << "." << effect.minorVersion << "\n";
    out << "creator: " << quoted(effect.about) << "\n";
    out << "language: en\n";
    out << "tags:\n  - Video\n";
    out << "description: " << quoted(effect.description) << "\n";
    out << "parameters:\n";
    for (size_t i = 0; i < layout.size(); ++i) {
        // Looks up the first FFGL index behind the entry; an entry whose FFGL parameter is not
        // found is skipped, which leaves a gap in the identifiers.
        if (const ffglhost::ParamInfo* source = ffglParam(params, layout[i].ffgl[0])) {
            writeParam(out, i, layout[i], *source);
        }
    }
    return out.str();
}

}  // namespace frei0r
