#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The source texts of po/'s template, read as msgfmt would, for the tables over languages and texts.
inline std::vector<std::string> TemplateTexts(const std::string& potFile) {
    std::ifstream in(potFile);
    std::vector<std::string> texts;
    std::string line;
    std::string text;
    bool inId = false;
    while (std::getline(in, line)) {
        if (line.rfind("msgid ", 0) == 0) {
            inId = true;
            text.clear();
            line.erase(0, 6);
        } else if (line.rfind("msgstr", 0) == 0) {
            if (inId && !text.empty()) {
                texts.push_back(text);
            }
            inId = false;
            continue;
        } else if (!inId || line.empty() || line[0] != '"') {
            continue;
        }
        // One quoted piece: unescape \n, \" and \\.
        for (std::size_t i = 1; i + 1 < line.size(); ++i) {
            if (line[i] == '\\' && i + 2 < line.size()) {
                const char next = line[++i];
                text += next == 'n' ? '\n' : next;
            } else {
                text += line[i];
            }
        }
    }
    return texts;
}
