/*
 * Writes a run and its load messages as JSON text by appending to one string. Small helpers append
 * one kind of value, State combines them into the object of one step, and ModelToJson puts the
 * run's fields, its steps and the log into the document. The helpers write no comma before or
 * after their own value, so the caller places those between items. No state is kept between calls
 * and the run is only read.
 */
#include "run_json.h"

#include "utf8_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

void Number(std::string& out, double v) {
    // JSON has no notation for NaN or infinity, so an absent value becomes null.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buffer[40];
    // Seventeen significant digits are enough to read back the same double, at the price of forms
    // such as 0.10000000000000001 for 0.1.
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    out += buffer;
}

// A JSON string; bytes that are not UTF-8 become U+FFFD, so the document stays valid JSON.
void String(std::string& out, const std::string& s) {
    out += '"';
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // A length of 0 marks a byte that starts no valid sequence. That one byte is replaced
            // and the scan resumes at the next, so valid text after it is kept.
            const std::size_t n = Utf8Length(s, i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";
            } else {
                out.append(s, i, n);
                // The loop's own ++i takes the last byte of the sequence.
                i += n - 1;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// The key is written without escaping, so it must hold no quote, backslash or control character;
// the callers pass literal names.
void Key(std::string& out, const char* key) {
    out += '"';
    out += key;
    out += "\": ";
}

void Numbers(std::string& out, const std::vector<double>& values) {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        Number(out, values[i]);
    }
    out += ']';
}

// Relies on std::to_string, so it is meant for integer element types; doubles go through Numbers,
// which handles NaN.
template <typename T>
void Integers(std::string& out, const std::vector<T>& values) {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(values[i]);
    }
    out += ']';
}

void State(std::string& out, const VarnokState& s) {
    out += "{";
    Key(out, "step"); out += std::to_string(s.step); out += ", ";
    Key(out, "row"); out += std::to_string(s.row); out += ", ";
    Key(out, "id"); out += std::to_string(s.id); out += ", ";
    Key(out, "run_mode"); String(out, s.run_mode); out += ", ";
    Key(out, "event_type"); out += std::to_string(s.event_type); out += ", ";
    Key(out, "event_name"); String(out, s.event_name);
    // Names and order here are those of the output. A number added to VarnokState stays out of the
    // document until it is listed here.
    const std::pair<const char*, double> fields[] = {
        {"t_magma", s.t_magma}, {"t_wallrock", s.t_wallrock}, {"t_recharge", s.t_recharge},
        {"m_magma", s.m_magma}, {"m_melt", s.m_melt}, {"m_cumulate_step", s.m_cumulate_step},
        {"m_cumulate_total", s.m_cumulate_total}, {"m_fluid_step", s.m_fluid_step}, {"m_fluid", s.m_fluid},
        {"f_h2o_fluid", s.f_h2o_fluid}, {"m_recharge_step", s.m_recharge_step},
        {"m_recharge_melt", s.m_recharge_melt}, {"m_recharge_crystals", s.m_recharge_crystals},
        {"m_recharge_fluid", s.m_recharge_fluid}, {"f_h2o_recharge", s.f_h2o_recharge},
        {"m_wallrock", s.m_wallrock}, {"m_wallrock_melt", s.m_wallrock_melt},
        {"m_wallrock_solid", s.m_wallrock_solid}, {"m_wallrock_fluid", s.m_wallrock_fluid},
        {"m_added_step", s.m_added_step}, {"m_added_total", s.m_added_total},
        {"f_h2o_wallrock", s.f_h2o_wallrock},
    };
    for (const auto& [name, value] : fields) {
        // event_name has been written before, so even the first field needs a leading comma.
        out += ", ";
        Key(out, name);
        Number(out, value);
    }
    out += ", "; Key(out, "melt_composition"); Numbers(out, s.melt_composition);
    out += ", "; Key(out, "wallrock_melt_composition"); Numbers(out, s.wallrock_melt_composition);
    out += ", "; Key(out, "recharge_melt_composition"); Numbers(out, s.recharge_melt_composition);
    out += ", "; Key(out, "cumulate_phases"); out += '[';
    bool first = true;
    // Phases are arrays, not object members, which keeps their column order. An entry reads [name,
    // step mass, total mass], for example ["X {1}", 1.5, 20].
    for (const auto& [name, masses] : s.cumulate_phases) {
        if (!first) out += ", ";
        first = false;
        out += '['; String(out, name); out += ", "; Number(out, masses.first); out += ", ";
        Number(out, masses.second); out += ']';
    }
    out += ']';
    // Both lists hold one mass per phase and share a type, so one loop serves them as [name,
    // mass]. Pointers avoid copying the lists into the initializer.
    for (const auto& [key, table] : {std::make_pair("recharge_phases", &s.recharge_phases),
                                     std::make_pair("wallrock_phases", &s.wallrock_phases)}) {
        out += ", "; Key(out, key); out += '[';
        first = true;
        for (const auto& [name, mass] : *table) {
            if (!first) out += ", ";
            first = false;
            out += '['; String(out, name); out += ", "; Number(out, mass); out += ']';
        }
        out += ']';
    }
    out += "}";
}

}  // namespace

const char* SeverityName(Severity s) {
    switch (s) {
    case Info: return "Info";
    case Caution: return "Caution";
    case Warning: return "Warning";
    // Any value other than the three above, CriticalError included, gets this name.
    default: return "CriticalError";
    }
}


std::string StateToJson(const VarnokState& state) {
    std::string out;
    State(out, state);
    return out;
}

std::string ModelToJson(const Run& run, const std::vector<LogMessage>& log) {
    std::string out = "{\n";
    bool loaded = run.Loaded();
    Key(out, "initialized"); out += loaded ? "true" : "false"; out += ",\n";
    // The float is widened first, so its exact value is printed: a float 0.1 appears as
    // 0.10000000149011612.
    Key(out, "max_mass"); Number(out, static_cast<double>(run.max_mass)); out += ",\n";
    Key(out, "has_wallrock"); out += run.has_wallrock ? "true" : "false"; out += ",\n";
    Key(out, "wallrock_mass_from_afc"); out += run.wallrock_mass_from_afc ? "true" : "false"; out += ",\n";
    Key(out, "wallrock_hidden"); out += run.wallrock_hidden ? "true" : "false"; out += ",\n";
    Key(out, "negative_phase_total"); Number(out, run.negative_phase_total); out += ",\n";
    Key(out, "recharge_steps"); Integers(out, run.recharge_steps); out += ",\n";
    Key(out, "wallrock_steps"); Integers(out, run.wallrock_steps); out += ",\n";
    Key(out, "initial_wallrock");
    // A run without steps prints null here and an empty "steps" array, so the keys are the same
    // whether or not a model was loaded.
    if (loaded && run.initial_wallrock) State(out, *run.initial_wallrock);
    else out += "null";
    out += ",\n";
    Key(out, "steps"); out += "[";
    if (loaded) {
        bool first = true;
        for (const auto& [number, state] : run.steps) {
            // The separator goes before the item, which leaves no trailing comma after the last
            // state.
            out += first ? "\n" : ",\n";
            first = false;
            State(out, state);
        }
    }
    out += "],\n";
    Key(out, "log"); out += "[";
    for (std::size_t i = 0; i < log.size(); ++i) {
        out += i ? ",\n" : "\n";
        out += "{\"severity\": \"";
        // Severity names are fixed words and need no escaping, unlike the message, which may quote
        // paths and sheet text.
        out += SeverityName(log[i].severity);
        out += "\", \"message\": ";
        String(out, log[i].text);
        out += "}";
    }
    out += "]\n}\n";
    return out;
}
