// frei0r-ffmpeg-params <filter.so> [Name=value ...]: prints the filter_params that ffmpeg's frei0r
// filter wants, which are positional: every parameter up to the last one set must be given, so this
// fills in the defaults. Values are frei0r's: numbers 0..1, y/n, r/g/b colours, plain text.
#include <dlfcn.h>
#include <frei0r.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

template <typename F>
F entry(void* library, const char* name) {
    // dlsym returns void*; the caller names the entry point's signature, and a missing symbol
    // gives null.
    return reinterpret_cast<F>(dlsym(library, name));
}

std::string number(double value) {
    char text[32];
    // %.6g keeps six significant digits and drops trailing zeros, so 0.5 prints as 0.5 and 1.0 as
    // 1.
    std::snprintf(text, sizeof(text), "%.6g", value);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: frei0r-ffmpeg-params <filter.so> [Name=value ...]\n");
        return 2;
    }
    // RTLD_NOW resolves every symbol at once, so a filter with unresolved dependencies fails here
    // rather than at a later call.
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    const auto init = library ? entry<int (*)()>(library, "f0r_init") : nullptr;
    const auto info = library ? entry<void (*)(f0r_plugin_info_t*)>(library, "f0r_get_plugin_info") : nullptr;
    const auto param =
        library ? entry<void (*)(f0r_param_info_t*, int)>(library, "f0r_get_param_info") : nullptr;
    const auto construct =
        library ? entry<f0r_instance_t (*)(unsigned, unsigned)>(library, "f0r_construct") : nullptr;
    const auto get =
        library ? entry<void (*)(f0r_instance_t, f0r_param_t, int)>(library, "f0r_get_param_value") : nullptr;
    const auto destruct = library ? entry<void (*)(f0r_instance_t)>(library, "f0r_destruct") : nullptr;
    // The || chain stops at the first missing entry point, so f0r_init runs only when all six were
    // found; a zero return from it also counts as unusable.
    if (!init || !info || !param || !construct || !get || !destruct || init() == 0) {
        std::fprintf(stderr, "frei0r-ffmpeg-params: %s is not a usable frei0r filter\n", argv[1]);
        return 1;
    }
    std::map<std::string, std::string> given;
    for (int i = 2; i < argc; ++i) {
        const std::string setting = argv[i];
        const size_t equals = setting.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "frei0r-ffmpeg-params: '%s' is not Name=value\n", argv[i]);
            return 2;
        }
        // Only the first '=' splits, so a value may contain more of them; a later setting of the
        // same name replaces an earlier one.
        given[setting.substr(0, equals)] = setting.substr(equals + 1);
    }
    f0r_plugin_info_t plugin{};
    info(&plugin);
    // The 64x64 instance exists only so that each parameter's default value can be read from it.
    f0r_instance_t instance = construct(64, 64);
    std::string text;
    // last is the index of the last parameter given on the command line; the printed list ends
    // there.
    int last = -1;
    std::string out;
    for (int i = 0; i < plugin.num_params; ++i) {
        f0r_param_info_t p{};
        param(&p, i);
        std::string value;
        // A given value is used as typed and erased from the map, so whatever names remain
        // afterwards matched no parameter.
        if (const auto found = given.find(p.name); found != given.end()) {
            value = found->second;
            last = i;
            given.erase(found);
        } else if (p.type == F0R_PARAM_BOOL || p.type == F0R_PARAM_DOUBLE) {
            double v = 0.0;
            get(instance, &v, i);
            // A boolean default above 0.5 prints as y, anything else as n.
            value = p.type == F0R_PARAM_BOOL ? (v > 0.5 ? "y" : "n") : number(v);
        } else if (p.type == F0R_PARAM_COLOR) {
            f0r_param_color_t c{};
            get(instance, &c, i);
            value = number(c.r) + "/" + number(c.g) + "/" + number(c.b);
        } else if (p.type == F0R_PARAM_STRING) {
            const char* s = nullptr;
            get(instance, &s, i);
            value = s != nullptr ? s : "";
        }
        // Example: with parameters A, B and C and only B=0.3 given, out is "0.5|0.3" after index 1
        // and text takes that; C's default goes into out but never into text.
        out += (i == 0 ? "" : "|") + value;
        if (i == last) {
            text = out;
        }
    }
    destruct(instance);
    // Only the first leftover name is reported before exiting with 2.
    for (const auto& unknown : given) {
        std::fprintf(stderr, "frei0r-ffmpeg-params: no parameter named '%s'\n", unknown.first.c_str());
        return 2;
    }
    // When no setting was given, last stays -1 and text stays empty, so an empty line is printed.
    std::printf("%s\n", text.c_str());
    return 0;
}
