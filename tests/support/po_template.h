#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The source texts of po/'s template, read as msgfmt would, for the tables over languages and texts.
struct TemplateText {
    std::string id;
    std::string plural; // "" unless a plural entry
};

inline std::vector<TemplateText> TemplateEntries(const std::string& potFile) {
    std::ifstream in(potFile);
    std::vector<TemplateText> entries;
    TemplateText entry;
    std::string* text = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("msgid ", 0) == 0) {
            entry = {};
            text = &entry.id;
            line.erase(0, 6);
        } else if (line.rfind("msgid_plural ", 0) == 0) {
            text = &entry.plural;
            line.erase(0, 13);
        } else if (line.rfind("msgstr", 0) == 0) {
            if (text != nullptr && !entry.id.empty()) {
                entries.push_back(entry);
            }
            text = nullptr;
            continue;
        }
        if (text == nullptr || line.empty() || line[0] != '"') {
            continue;
        }
        // One quoted piece: unescape \n, \" and \\.
        for (std::size_t i = 1; i + 1 < line.size(); ++i) {
            if (line[i] == '\\' && i + 2 < line.size()) {
                const char next = line[++i];
                *text += next == 'n' ? '\n' : next;
            } else {
                *text += line[i];
            }
        }
    }
    return entries;
}

// Every source text, of a plural entry its singular.
inline std::vector<std::string> TemplateTexts(const std::string& potFile) {
    std::vector<std::string> texts;
    for (const TemplateText& entry : TemplateEntries(potFile)) {
        texts.push_back(entry.id);
    }
    return texts;
}
