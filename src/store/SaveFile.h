#pragma once
// The signed wrapper of a save file: {"v":1,"d":<Base64 of the data document's JSON>,
// "s":<MD5 hex of d followed by the salt>}.

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace vantrel {

class SaveFile {
public:
    static constexpr int Version = 1;

    // The compact file text of a data document.
    static std::string encode(const Value& document);
    // The compact file text around the JSON text of a data document, taken as it is.
    static std::string wrap(const std::string& documentJson);
    // The data document of a file's text, or nothing when the text is not JSON (logged as an
    // error with the parser's message), lacks a wrapper member, has a "v" other than Version
    // (the whole number 1), has a wrong signature, or its
    // data is not a Base64 JSON object (not logged). `source` names the file in the log line.
    static std::optional<Value> decode(const std::string& text, const std::string& source = "");
    // MD5 hex of `data` followed by the salt.
    static std::string sign(std::string_view data);

private:
    // The document inside a "d" text whose signature is "s".
    static std::optional<Value> decodeData(std::string_view data, std::string_view signature);
};

}  // namespace vantrel
