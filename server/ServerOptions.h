#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace server {

// Command line of qbank-server:
//   --listen HOST:PORT  (default 127.0.0.1:8080; port 0 picks a free one)
//   --db FILE | postgresql://user:password@host:port/name  (default qbank.sqlite)
//   --seed sample|none  (load the sample bank into an empty store, or not)
//   --public-url URL    (the address clients reach the server at, for the pages it hands
//                        out; default http://HOST:PORT of --listen)
class ServerOptions {
public:
    enum class Seed { Sample, None };

    QString host = QStringLiteral("127.0.0.1");
    int port = 8080;
    QString database = QStringLiteral("qbank.sqlite");
    Seed seed = Seed::Sample;
    // Empty: "http://host:port" of the address actually bound.
    QString publicUrl;

    // Arguments without the program name; nullopt and a message on a bad line.
    static std::optional<ServerOptions> parse(const QStringList& arguments, QString* error);
};

} // namespace server
