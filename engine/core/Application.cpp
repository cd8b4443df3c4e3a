#include "engine/core/Application.h"

#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace gyrix {

bool Application::openURL(const std::string& url) {
    openedUrls_.push_back(url);
    if (headless_) {
        Log::get().info("open URL (headless, not opened): " + url);
        return true;
    }
    // Only web and mail links; anything else could make the opener run a program.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0 &&
        url.rfind("mailto:", 0) != 0) {
        Log::get().error("refusing to open a link that is not http(s) or mailto: " + url);
        return false;
    }
#ifdef __EMSCRIPTEN__
    // A web link in a new tab (the browser may block it as a pop-up, which is
    // its answer); a mail link goes to the mail program, the page stays.
    return EM_ASM_INT(
               {
                   var url = UTF8ToString($0);
                   if (url.startsWith("mailto:")) {
                       window.location.href = url;
                       return 1;
                   }
                   var tab = window.open(url, "_blank");
                   if (tab) tab.opener = null;
                   return tab ? 1 : 0;
               },
               url.c_str()) != 0;
#else
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) {
        Log::get().error("could not start xdg-open to open " + url);
        return false;
    }
    // xdg-open returns at once after handing the link over; reap it.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

bool Application::isReachable() const {
    if (reachable_) return *reachable_;
#ifdef __EMSCRIPTEN__
    // In Node (a headless run) there is no navigator: reachable.
    return EM_ASM_INT({ return typeof navigator == "undefined" || navigator.onLine ? 1 : 0; }) != 0;
#else
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
        bool up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        int family = a->ifa_addr->sa_family;
        found = up && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return found;
#endif
}

} // namespace gyrix
