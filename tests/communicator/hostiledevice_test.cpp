#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "scripteddevice.h"
#include "simulatedevice.h"
#include "tools/clierror.h"
#include "tools/devicetarget.h"

namespace {
thread_local std::size_t starveFrom = SIZE_MAX;  // allocations this large fail on this thread
}  // namespace

// Kept out of line: inlined, the compiler would pair malloc with delete and free with new.
[[gnu::noinline]] void* operator new(std::size_t size) {
  void* block = size < starveFrom ? std::malloc(size == 0 ? 1 : size) : nullptr;
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

constexpr long kTimeoutMs = 800;
// Peak resident memory of a host process, in KiB; a sanitizer's shadow and
// quarantine are several times the memory they watch.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr long kPeakKiB = 256 << 10;
#else
constexpr long kPeakKiB = 64 << 10;
#endif
constexpr char kNoNamespace[] = "no network namespace";

enum class Condition { none, eightSenders, silentNameServer, scarceMemory, newSettings };

Script login(const std::string& token, std::size_t padding = 0) {
  return reply(R"({"code":0,"data":{"token":")" + token + R"("},"pad":")" + std::string(padding, ' ') + "\"}");
}
const Script kOk = reply("{}");
const Script kSilent{"", false};
const Script kEndless{"HTTP/1.1 200 OK\r\n\r\n", true};
const Script kUnauthorized{"HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", false};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

bool sent(const std::string& token) {
  return sendWithHeaders(Constants::HTTPPUTREQUEST, Constants::PUTLAYERSCUTOUTCURSOR, kCursorRequest,
                         {{"Content-Type", Constants::CONTENTTYPE}, {"Authorization", token}})
      .answered;
}

// A network of this process's own with no way out, whose name server is a
// loopback socket that never answers.
bool enterSilentNetwork() {
  char conf[] = "/tmp/resolvconfXXXXXX";
  const int file = mkstemp(conf);
  const std::string text = "nameserver 127.0.0.1\noptions timeout:3 attempts:1\n";
  const bool entered = write(file, text.data(), text.size()) > 0 && unshare(CLONE_NEWNET | CLONE_NEWNS) == 0 &&
                       mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                       mount(conf, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
  unlink(conf);
  if (!entered) return false;
  ifreq loopback{};
  std::strcpy(loopback.ifr_name, "lo");
  loopback.ifr_flags = IFF_UP;
  sockaddr_in address{AF_INET, htons(53), {htonl(INADDR_LOOPBACK)}, {}};
  const int nameServer = socket(AF_INET, SOCK_DGRAM, 0);
  return ioctl(nameServer, SIOCSIFFLAGS, &loopback) == 0 &&
         bind(nameServer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

struct Case {
  const char* fault;
  Script login;
  Script command;
  const char* url;  // DEVICE stands for the scripted device's address
  Condition condition;
  // The token; lcd-host's message for the command, or "answered"; the next
  // command on the same thread (or lcd-host's refusal of the device URL); the
  // logins the device saw.
  const char* outcome;
};

// Every sender logs in and sends a command, then another.
std::string play(const Case& c) {
  if (c.condition == Condition::silentNameServer && !enterSilentNetwork()) return kNoNamespace;
  ScriptedDevice device({{Constants::POSTLOGIN, c.login}, {Constants::PUTLAYERSCUTOUTCURSOR, c.command}});
  std::vector<std::string> seen(c.condition == Condition::eightSenders ? 8 : 1);
  try {
    const LCD::Tools::DeviceTarget target({replaced(c.url, "DEVICE", device.address()), {}, {}, kTimeoutMs});
    std::vector<std::thread> senders;
    for (std::string& outcome : seen) {
      senders.emplace_back([&c, &target, &outcome] {
        const auto start = std::chrono::steady_clock::now();
        const std::string token = HttpLogin::getInstance()->getToken();
        starveFrom = c.condition == Condition::scarceMemory ? 256 << 10 : SIZE_MAX;
        outcome = token + " | " + (sent(token) ? "answered" : target.silence());
        starveFrom = SIZE_MAX;
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(2 * kTimeoutMs * 11 / 10)) {
          outcome += " | slower than a login and a command may be";
        }
        if (c.condition == Condition::newSettings) {
          LCD::Communicator::configureDevice({LCD::Communicator::deviceSettings().url, "admin", "new", kTimeoutMs});
        }
        outcome += sent(HttpLogin::getInstance()->getToken()) ? " | answered" : " | no answer";
      });
    }
    for (auto& sender : senders) sender.join();
  } catch (const LCD::Tools::CliError& error) {
    seen.front() = error.what();
  }
  std::string outcomes = seen.front();
  for (const std::string& other : seen) {
    if (other != seen.front()) outcomes += " / " + other;
  }
  const auto requests = device.requests();
  const auto logins = std::count_if(requests.begin(), requests.end(),
                                    [](const std::string& r) { return r.find(Constants::POSTLOGIN) == 5; });
  return replaced(outcomes, device.address(), "DEVICE") + " | logins " + std::to_string(logins);
}

// Each case runs in a host process of its own, whose peak memory is measured.
TEST(HostileDeviceTest, HostStaysSmallAndTimelyAndRecovers) {
  const Case cases[] = {
      {"healthy device, eight senders", login("tok"), kOk, "http://DEVICE", Condition::eightSenders,
       "tok | answered | answered | logins 1"},
      {"token refused", login("tok"), kUnauthorized, "http://DEVICE", Condition::none,
       "tok | answered | answered | logins 2"},
      {"settings changed", login("tok"), kOk, "http://DEVICE", Condition::newSettings,
       "tok | answered | answered | logins 2"},
      {"endless reply", login("tok"), kEndless, "http://op:secret@DEVICE", Condition::none,
       "tok | the device at http://DEVICE did not answer (reply too large) | no answer | logins 1"},
      {"login reply over its bound", login("tok", 70000), kOk, "http://DEVICE", Condition::none,
       " | answered | answered | logins 2"},
      {"no memory mid-reply", login("tok"), reply(std::string(1 << 20, ' ')), "http://DEVICE", Condition::scarceMemory,
       "tok | the device at http://DEVICE did not answer (out of memory) | answered | logins 1"},
      {"silent name server", kOk, kOk, "http://device.invalid", Condition::silentNameServer,
       " | the device at http://device.invalid did not answer (timed out) | no answer | logins 0"},
      {"token with a control byte", login(R"(a\u0001b)"), kOk, "http://DEVICE", Condition::none,
       " | answered | answered | logins 2"},
      {"token larger than a header", login(std::string(5000, 't')), kOk, "http://DEVICE", Condition::none,
       " | answered | answered | logins 2"},
      {"silent device, eight senders", kSilent, kSilent, "http://DEVICE", Condition::eightSenders,
       " | the device at http://DEVICE did not answer (timed out) | no answer | logins 2"},
      {"query in the device URL", kOk, kOk, "http://DEVICE/?x=1", Condition::none,
       R"(--device "http://DEVICE/?x=1" has a query: give http or https, a host, an optional port and path prefix)"
       " | logins 0"},
      {"empty device URL", kOk, kOk, "", Condition::none,
       R"(--device "" is empty: give http or https, a host, an optional port and path prefix | logins 0)"},
      {"nobody listening", kOk, kOk, "http://op:secret@127.0.0.1:1", Condition::none,
       " | the device at http://127.0.0.1:1 did not answer (refused) | no answer | logins 0"},
  };
  std::string skipped;
  for (const Case& c : cases) {
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    if (child == 0) {
      const std::string outcome = play(c);
      _exit(write(channel[1], outcome.data(), outcome.size()) < 0);
    }
    close(channel[1]);
    char text[512];  // one write of less than a pipe's atomic size
    const std::string outcome(text,
                              static_cast<std::size_t>(std::max<ssize_t>(read(channel[0], text, sizeof text), 0)));
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (outcome == kNoNamespace) {
      skipped += std::string(c.fault) + ": no network namespace can be made here. ";
      continue;
    }
    EXPECT_EQ(outcome, c.outcome) << c.fault << ", wait status " << status;
    EXPECT_LT(usage.ru_maxrss, kPeakKiB) << c.fault;
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

}  // namespace
