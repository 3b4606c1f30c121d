#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "communicator/devicesettings.h"
#include "layercutout/httplogin.h"
#include "proto/constants.h"
#include "scripteddevice.h"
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

namespace Constants = LCD::Proto::Constants;

constexpr long kTimeoutMs = 800;
// Peak resident memory of a host process, in KiB; a sanitizer's shadow and
// quarantine are several times the memory they watch.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr long kPeakKiB = 256 << 10;
#else
constexpr long kPeakKiB = 64 << 10;
#endif
constexpr char kNoNamespace[] = "no network namespace";

// A cursor command with `token`, as the plug-in sends it; whether it was answered.
bool sent(const std::string& token) {
  return sendRequest(Constants::HTTPPUTREQUEST, Constants::PUTLAYERSCUTOUTCURSOR, "{}",
                     {{"Content-Type", Constants::CONTENTTYPE}, {"Authorization", token}}) > 0;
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

// A device's trouble, by its scripts for the login and the command; what the host finds: the token;
// lcd-host's message for the command, or "answered"; the next command on the same thread; the logins
// the device saw. DEVICE stands for the scripted device's address.
struct Hostile {
  std::string name;
  Script login, command;
  std::string url, condition, outcome;
};

Script raw(const std::string& bytes, bool endless = false) { return {"", bytes, endless}; }

Script loginGiving(const std::string& token, const std::string& padding = "") {
  return {R"({"code":0,"data":{"token":")" + token + R"("})" + padding + "}"};
}

std::vector<Hostile> hostileDevices() {
  const Script tok = loginGiving("tok"), silent = raw(""), none;
  return {
      {"HealthyDeviceEightSenders", tok, none, "", "eight senders", "tok | answered | answered | logins 1"},
      {"SettingsChanged", tok, none, "", "new settings", "tok | answered | answered | logins 2"},
      {"EndlessReply", tok, raw("HTTP/1.1 200 OK\r\n\r\n", true), "http://op:secret@DEVICE", "",
       "tok | the device at http://DEVICE did not answer (reply too large) | no answer | logins 1"},
      {"LoginReplyOverItsBound", loginGiving("tok", R"(,"pad":")" + std::string(70000, ' ') + "\""), none, "", "",
       " | answered | answered | logins 2"},
      {"NoMemoryMidReply", tok, Script{std::string(1 << 20, ' ')}, "", "scarce memory",
       "tok | the device at http://DEVICE did not answer (out of memory) | answered | logins 1"},
      {"SilentNameServer", none, none, "http://device.invalid", "silent name server",
       " | the device at http://device.invalid did not answer (timed out) | no answer | logins 0"},
      {"TokenWithDelByte", loginGiving("a\\u007fb"), none, "", "", " | answered | answered | logins 2"},
      {"TokenLargerThanAHeader", loginGiving(std::string(5000, 't')), none, "", "",
       " | answered | answered | logins 2"},
      {"SilentDeviceEightSenders", silent, silent, "", "eight senders",
       " | the device at http://DEVICE did not answer (timed out) | no answer | logins 2"},
      {"NobodyListeningHttpsIpv6", none, none, "https://[::1]:1/prefix/", "",
       " | the device at https://[::1]:1/prefix/ did not answer (refused) | no answer | logins 0"},
  };
}

// Every sender logs in and sends a command, then another.
std::string play(const Hostile& c) {
  if (c.condition == "silent name server" && !enterSilentNetwork()) return kNoNamespace;
  ScriptedDevice device([&c](const std::string& request) {
    if (asks(request, "POST", Constants::POSTLOGIN)) return c.login;
    return asks(request, "PUT", Constants::PUTLAYERSCUTOUTCURSOR) ? c.command : Script{};
  });
  std::vector<std::string> seen(c.condition == "eight senders" ? 8 : 1);
  const LCD::Tools::DeviceTarget target(
      {replaced(c.url.empty() ? "http://DEVICE" : c.url, "DEVICE", device.address()), {}, {}, kTimeoutMs});
  std::vector<std::thread> senders;
  for (std::string& outcome : seen) {
    senders.emplace_back([&c, &target, &outcome] {
      const std::string token = HttpLogin::getInstance()->getToken();
      starveFrom = c.condition == "scarce memory" ? 256 << 10 : SIZE_MAX;
      outcome = token + " | " + (sent(token) ? "answered" : target.silence());
      starveFrom = SIZE_MAX;
      if (c.condition == "new settings")
        LCD::Communicator::configureDevice({LCD::Communicator::deviceSettings().url, "admin", "new", kTimeoutMs});
      outcome += sent(HttpLogin::getInstance()->getToken()) ? " | answered" : " | no answer";
    });
  }
  for (auto& sender : senders) sender.join();
  std::string outcomes = seen.front();
  for (const std::string& other : seen) outcomes += other != seen.front() ? " / " + other : "";
  const auto requests = device.requests();
  const auto logins = std::count_if(requests.begin(), requests.end(),
                                    [](const std::string& r) { return asks(r, "POST", Constants::POSTLOGIN); });
  return replaced(outcomes, device.address(), "DEVICE") + " | logins " + std::to_string(logins);
}

class HostileDeviceTest : public testing::TestWithParam<Hostile> {};

// Each case runs in a host process of its own, whose peak memory is measured.
TEST_P(HostileDeviceTest, HostStaysSmallAndTimelyAndRecovers) {
  // The child's outcome comes back through memory both share.
  auto* text = static_cast<char*>(mmap(nullptr, 512, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(text, MAP_FAILED);
  const pid_t child = fork();
  if (child == 0) _exit(std::snprintf(text, 512, "%s", play(GetParam()).c_str()) < 0);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const std::string outcome(text);
  munmap(text, 512);
  if (outcome == kNoNamespace) GTEST_SKIP() << "no network namespace can be made here";
  EXPECT_EQ(outcome, GetParam().outcome) << "wait status " << status;
  EXPECT_LT(usage.ru_maxrss, kPeakKiB);
}
INSTANTIATE_TEST_SUITE_P(Communicator, HostileDeviceTest, testing::ValuesIn(hostileDevices()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
