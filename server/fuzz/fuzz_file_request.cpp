// libFuzzer target for the server's plain HTTP file side: any method, target and If-None-Match
// against a folder with a file, a hidden file, a subfolder, a link out and a FIFO beside a
// secret. Only plain names of the folder are served: a 200 answer is for a file of the folder
// (never the secret), and every answer is one of the statuses the server gives.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FileHttp.h"

using namespace vantrel::server;
namespace fs = std::filesystem;

namespace {

const ServedFolder& folder() {
    static ServedFolder* served = [] {
        fs::path root = fs::temp_directory_path() / ("vantrel-fuzz-files-" + std::to_string(::getpid()));
        fs::create_directories(root / "audio" / "sub");
        std::ofstream(root / "audio" / "a.ogg") << "OggS";
        std::ofstream(root / "audio" / ".hidden") << "hidden";
        std::ofstream(root / "secret.txt") << "secret";
        std::error_code ec;
        fs::create_symlink(root / "secret.txt", root / "audio" / "out.ogg", ec);
        ::mkfifo((root / "audio" / "pipe.ogg").c_str(), 0644);
        return new ServedFolder(ServedFolder::kAudioPrefix, root / "audio");
    }();
    return *served;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ServedFolder& files = folder();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // method \n target \n If-None-Match
    auto next = [&input] {
        auto at = input.find('\n');
        std::string_view part = input.substr(0, at);
        input = at == std::string_view::npos ? std::string_view() : input.substr(at + 1);
        return part;
    };
    HttpRequestView request;
    request.method = next();
    request.target = next();
    request.ifNoneMatch = next();
    (void)files.handles(request.target);
    HttpAnswer a = files.answer(request);
    switch (a.status) {
        case 200: case 304: case 400: case 404: case 405: break;
        default: std::abort();
    }
    if (a.status == 200 && a.sendBody) {
        if (!a.file || a.contentLength != 4) std::abort();  // a.ogg is the only file served
        char bytes[8];
        if (a.file->read(bytes, sizeof bytes) != 4 || std::string(bytes, 4) != "OggS") std::abort();
    }
    if (a.body.find("secret") != std::string::npos) std::abort();
    return 0;
}
