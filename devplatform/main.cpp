// devplatform: runs the local platform stand-in until SIGINT or SIGTERM.
//
//   devplatform [--port N] [--pages DIR] [--user NAME:PASSWORD]... [--write-localcfg FILE]
//               [--print-localcfg] [--port-file FILE] [--data DIR] [--quiet]
//               [--tls-cert FILE --tls-key FILE [--tls-port N] [--https-platform]]
//
// Exit codes: 0 stopped by a signal, 1 bad arguments, 2 a port cannot be bound or the certificate not used, 3 a file
// cannot be written.

#include "DemoMedia.h"
#include "DemoOrganization.h"
#include "DevPlatform.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>

namespace {

const int kDefaultPort = 18080;

void PrintUsage(std::ostream &out)
{
    out << "Usage: devplatform [options]\n"
           "  --port N              listen on 127.0.0.1:N (default "
        << kDefaultPort
        << "; 0 picks a free port)\n"
           "  --pages DIR           serve the pages from DIR instead of the source tree\n"
           "  --user NAME:PASSWORD  accept this account too (\"demo\" / \"demo\" always works)\n"
           "  --write-localcfg FILE write a Localcfg.ini that points the client here (and, beside it, the\n"
           "                        demo devices' video, map and organisation at first start)\n"
           "  --print-localcfg      print that Localcfg.ini on standard output\n"
           "  --port-file FILE      write the port in use to FILE once listening\n"
           "  --data DIR            keep the PTZ presets and the shop's messages in DIR (default:\n"
           "                        DevPlatformData beside the --write-localcfg file; without\n"
           "                        either they live in memory)\n"
           "  --quiet               do not print a line per request\n"
           "  --tls-cert FILE       also serve https with this certificate (PEM, for 127.0.0.1) and hand out\n"
           "                        the object storage at that https address\n"
           "  --tls-key FILE        the certificate's private key (PEM)\n"
           "  --tls-port N          the https port (default 0: a free one)\n"
           "  --https-platform      the platform is the https server: the settings written point the client\n"
           "                        there (the client must trust the certificate's authority)\n";
}

bool NextArgument(int argc, char **argv, int &i, std::string &value)
{
    if (i + 1 >= argc) {
        std::cerr << "devplatform: " << argv[i] << " needs a value\n";
        return false;
    }
    value = argv[++i];
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    int port = kDefaultPort;
    devplatform::DevPlatform::Options options;
    std::string localcfgFile;
    std::string portFile;
    bool printLocalcfg = false;
    bool quiet = false;
    std::vector<std::pair<std::string, std::string>> users;

    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        std::string value;
        if (argument == "--help" || argument == "-h") {
            PrintUsage(std::cout);
            return 0;
        } else if (argument == "--port" || argument == "--tls-port") {
            if (!NextArgument(argc, argv, i, value))
                return 1;
            char *end = nullptr;
            const long number = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || number < 0 || number > 65535) {
                std::cerr << "devplatform: bad port " << value << "\n";
                return 1;
            }
            (argument == "--port" ? port : options.tlsPort) = static_cast<int>(number);
        } else if (argument == "--tls-cert") {
            if (!NextArgument(argc, argv, i, options.tlsCertificateFile))
                return 1;
        } else if (argument == "--tls-key") {
            if (!NextArgument(argc, argv, i, options.tlsPrivateKeyFile))
                return 1;
        } else if (argument == "--pages") {
            if (!NextArgument(argc, argv, i, options.pagesDir))
                return 1;
        } else if (argument == "--user") {
            if (!NextArgument(argc, argv, i, value))
                return 1;
            const std::size_t colon = value.find(':');
            if (colon == std::string::npos || colon == 0) {
                std::cerr << "devplatform: --user takes NAME:PASSWORD\n";
                return 1;
            }
            users.emplace_back(value.substr(0, colon), value.substr(colon + 1));
        } else if (argument == "--write-localcfg") {
            if (!NextArgument(argc, argv, i, localcfgFile))
                return 1;
        } else if (argument == "--data") {
            if (!NextArgument(argc, argv, i, options.dataDir))
                return 1;
        } else if (argument == "--port-file") {
            if (!NextArgument(argc, argv, i, portFile))
                return 1;
        } else if (argument == "--https-platform") {
            options.httpsPlatform = true;
        } else if (argument == "--print-localcfg") {
            printLocalcfg = true;
        } else if (argument == "--quiet") {
            quiet = true;
        } else {
            std::cerr << "devplatform: unknown argument " << argument << "\n";
            PrintUsage(std::cerr);
            return 1;
        }
    }

    if (options.tlsCertificateFile.empty() != options.tlsPrivateKeyFile.empty()) {
        std::cerr << "devplatform: --tls-cert and --tls-key go together\n";
        return 1;
    }
    if (options.httpsPlatform && options.tlsCertificateFile.empty()) {
        std::cerr << "devplatform: --https-platform needs --tls-cert and --tls-key\n";
        return 1;
    }

    // The server threads inherit this mask, so the signals reach the sigwait below only.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // The client's folder, where the settings go: the demo media and the platform's data lie beside.
    if (!localcfgFile.empty()) {
        const std::size_t slash = localcfgFile.find_last_of('/');
        options.programDir = slash == std::string::npos ? "." : localcfgFile.substr(0, slash);
    }
    // PTZ presets and the shop's messages outlive a restart in the data folder.
    if (options.dataDir.empty() && !localcfgFile.empty())
        options.dataDir = options.programDir + "/DevPlatformData";
    if (!options.dataDir.empty()) {
        std::error_code made;
        std::filesystem::create_directories(options.dataDir, made);
        if (made) {
            std::cerr << "devplatform: cannot make " << options.dataDir << ": " << made.message() << "\n";
            return 3;
        }
    }
    // The demo recordings the pages hand to the client's clip player; an alarm the pages raise has
    // its recording made up to its moment first (at most this long: the page waits for it).
    std::unique_ptr<devplatform::DemoMedia> media;
    if (!localcfgFile.empty()) {
        options.mediaDir = options.programDir + "/DemoMedia";
        media.reset(new devplatform::DemoMedia(options.programDir));
        devplatform::DemoMedia *recorder = media.get();
        options.recordUpTo
            = [recorder](std::time_t when) { return recorder->RecordUpTo(when, std::chrono::seconds(20)); };
    }
    devplatform::DevPlatform platform(options);
    for (const auto &user : users)
        platform.AddAccount(user.first, user.second);
    if (!quiet) {
        static std::mutex printing;
        platform.SetRequestObserver([](const devplatform::RecordedRequest &request) {
            // Method, path and status only: headers and bodies carry tokens and passwords.
            std::lock_guard<std::mutex> lock(printing);
            std::cout << request.method << " " << request.rawPath << " -> " << request.status << std::endl;
        });
    }

    std::string error;
    if (!platform.Start(port, &error)) {
        std::cerr << "devplatform: " << error << "\n";
        return 2;
    }
    if (!localcfgFile.empty() && !platform.WriteLocalcfg(localcfgFile, &error)) {
        std::cerr << "devplatform: " << error << "\n";
        return 3;
    }
    // The demo devices' video lies beside the client. It is made in the background (the login
    // page needs none of it), with a progress line per piece on standard error; without it the
    // client still runs and its players report the sources missing.
    if (media) {
        static std::mutex progressLines;
        if (!media->Start(
                [](const std::string &line) {
                    std::lock_guard<std::mutex> lock(progressLines);
                    std::cerr << "devplatform: " << line << std::endl;
                },
                &error))
            std::cerr << "devplatform: no demo video: " << error << "\n";
        // The demo chain's organisation for the logic library, at first start.
        const devplatform::DemoOrganization organization(options.programDir);
        if (!organization.Prepare(&error))
            std::cerr << "devplatform: no demo organisation: " << error << "\n";
    }
    if (printLocalcfg)
        std::cout << platform.LocalcfgText() << std::flush;
    std::cout << "devplatform: listening on " << platform.BaseUrl() << " (pages from " << platform.PagesDir() << ")"
              << std::endl;
    if (platform.TlsPort())
        std::cout << "devplatform: object storage over https on " << platform.TlsBaseUrl() << std::endl;
    if (options.httpsPlatform)
        std::cout << "devplatform: the platform for the client: " << platform.PlatformUrl() << std::endl;
    if (!portFile.empty()) {
        // Written last: whoever waits for it may use the server and the settings at once.
        const std::string temporary = portFile + ".tmp";
        std::ofstream file(temporary, std::ios::trunc);
        file << platform.Port() << "\n";
        file.close();
        if (!file || std::rename(temporary.c_str(), portFile.c_str()) != 0) {
            std::cerr << "devplatform: cannot write " << portFile << "\n";
            return 3;
        }
    }

    int received = 0;
    sigwait(&signals, &received);
    if (media)
        media->Stop();
    platform.Stop();
    std::cout << "devplatform: stopped" << std::endl;
    return 0;
}
