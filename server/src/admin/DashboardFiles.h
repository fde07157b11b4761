#pragma once
// The dashboard page's files, built into the server (the page, its script and style, and the
// charting library), so that the page needs nothing from any other host.

#include <string_view>

namespace vantrel::server::admin {

struct EmbeddedFile {
    std::string_view name;
    std::string_view contentType;
    std::string_view bytes;
};

// The file called `name` ("index.html", "dygraph.min.js", ...); null when there is none.
const EmbeddedFile* dashboardFile(std::string_view name);

}  // namespace vantrel::server::admin
