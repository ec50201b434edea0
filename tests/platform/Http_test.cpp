#include "HostileReplies.h"
#include "Http.h"
#include "HttpProxy.h"
#include "HttpTestProxy.h"
#include "HttpTestServer.h"
#include "SilentResolver.h"
#include "Timer.h"
#include "VbError.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

// The failure number Get raises, 0 when it returns.
std::int32_t failureOf(const std::string& url, int timeoutMs = 2000, std::size_t cap = 1000) {
    try {
        http::Get(url, timeoutMs, cap);
    } catch (const VbError& e) {
        EXPECT_EQ(e.Source(), "Inet");
        EXPECT_FALSE(e.Description().empty());
        return e.Number();
    }
    return 0;
}

// The failure number of a Get that a timer cancels after 50 ms.
std::int32_t failureWhenCancelled(const std::string& url, int timeoutMs) {
    Timer t;
    t.onTick = [&] {
        t.setEnabled(false);
        http::cancelWaitingTransfers();
    };
    t.setInterval(50);
    t.setEnabled(true);
    return failureOf(url, timeoutMs);
}

} // namespace

TEST(Http, RequestTargetGoesOutAsBuilt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/?updatescore&SCORE=12345&LEVEL=3&NAME=A%20B%2D",
         "/?updatescore&SCORE=12345&LEVEL=3&NAME=A%20B%2D"},
        {"/?pw&ping", "/?pw&ping"},
        {"/idata.hsc", "/idata.hsc"},
        {"/a%2db/%7E/../x", "/a%2db/%7E/../x"},
        {"?ping", "/?ping"},
        {"", "/"},
        // Bytes a request line cannot hold are the only ones escaped.
        {"/?pa ss\r\nX: y&ping", "/?pa%20ss%0D%0AX:%20y&ping"},
        {"/?\xE9", "/?%E9"},
    };
    LoopbackHttpServer server;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        server.reply(200, "ok");
    }
    for (const auto& [tail, target] : cases) {
        SCOPED_TRACE(target);
        EXPECT_EQ(http::OpenURL(server.base() + tail, 5000), "ok");
    }
    const auto lines = server.requestLines();
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(lines[i], "GET " + cases[i].second + " HTTP/1.1");
    }
    const std::string head = server.heads()[0];
    EXPECT_NE(head.find("\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"),
              std::string::npos)
        << head;
    EXPECT_EQ(head.find("X: y"), std::string::npos);
}

TEST(Http, BodyComesBackWhateverTheStatus) {
    LoopbackHttpServer server;
    server.reply(404, "<HTML>not here</HTML>");
    server.reply(500, "PASSWORD ERROR!");
    server.reply(200, "");
    server.reply(302, "moved"); // not followed
    server.replyRaw("HTTP/1.0 200 X\r\n\r\nno length, up to the close");
    const http::Reply a = http::Get(server.base() + "/a", 5000);
    EXPECT_EQ(a.Status, 404);
    EXPECT_EQ(a.Body, "<HTML>not here</HTML>");
    const http::Reply b = http::Get(server.base() + "/b", 5000);
    EXPECT_EQ(b.Status, 500);
    EXPECT_EQ(b.Body, "PASSWORD ERROR!");
    EXPECT_EQ(http::Get(server.base() + "/c", 5000).Body, "");
    const http::Reply d = http::Get(server.base() + "/d", 5000);
    EXPECT_EQ(d.Status, 302);
    EXPECT_EQ(d.Body, "moved");
    EXPECT_EQ(http::OpenURL(server.base() + "/e", 5000), "no length, up to the close");
    EXPECT_EQ(server.requestLines().size(), 5u);
}

TEST(Http, TheDeadlineEndsASilentOrTricklingServer) {
    LoopbackHttpServer server;
    server.hold();
    server.trickle();
    for (const char* tail : {"/held", "/trickled"}) {
        SCOPED_TRACE(tail);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(failureOf(server.base() + tail, 300, 1 << 20), http::err::TimedOut);
        // Well before the server would give up by itself.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
}

TEST(Http, ReplyCap) {
    LoopbackHttpServer server;
    server.reply(200, std::string(1000, 'a'));
    server.reply(200, std::string(1001, 'b'));                          // announced too long
    server.replyRaw("HTTP/1.0 200 X\r\n\r\n" + std::string(5000, 'c')); // found too long
    EXPECT_EQ(http::OpenURL(server.base() + "/", 5000, 1000), std::string(1000, 'a'));
    EXPECT_EQ(failureOf(server.base() + "/"), http::err::ReplyTooLarge);
    EXPECT_EQ(failureOf(server.base() + "/"), http::err::ReplyTooLarge);
}

TEST(Http, FailuresToReachAServer) {
    EXPECT_EQ(failureOf("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) +
                        "/?ping"),
              http::err::CannotConnect);
    for (const char* url : {"ftp://127.0.0.1/x", "127.0.0.1/x", "", "http:///x", "http://a b/"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(failureOf(url), http::err::MalformedUrl);
    }
}

// A server that is reached but answers no HTTP is no fault of the address, nor of memory;
// only an address that really is malformed says so, and before it connects anywhere.
TEST(Http, WhatAServerSentIsNeverBlamedOnTheAddress) {
    struct Case {
        std::string what;
        std::string url; // empty: the server's own address
        std::int32_t number;
        std::string description;
    };
    LoopbackHttpServer server;
    const std::string at = "http://127.0.0.1:" + std::to_string(server.port());
    std::vector<Case> cases;
    for (const HostileReply& r : hostileReplies()) {
        r.queueAt(server);
        cases.push_back({r.what, "", http::err::UnreadableReply, r.description});
    }
    for (const std::string& bad :
         std::vector<std::string>{at + "0000/?ping", at + ":1/?ping", "http://[127.0.0.1/"}) {
        cases.push_back({"malformed", bad, http::err::MalformedUrl, "The URL is malformed"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what + " " + c.url);
        try {
            // The deadline is long: a reply that waits for more must not be waited for.
            http::Get(c.url.empty() ? at + "/?ping" : c.url, 60000, 1 << 20);
            ADD_FAILURE() << "no failure";
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), c.number);
            EXPECT_EQ(e.Description(), c.description);
        }
    }
    EXPECT_EQ(server.requestLines().size(), hostileReplies().size());
}

TEST(Http, TheProgramsTimersRunWhileItWaits) {
    LoopbackHttpServer server;
    server.hold();
    Timer t;
    int ticks = 0;
    t.onTick = [&] { ++ticks; };
    t.setInterval(10);
    t.setEnabled(true);
    EXPECT_EQ(failureOf(server.base() + "/", 300), http::err::TimedOut);
    EXPECT_GT(ticks, 3);
}

TEST(Http, AProxyGetsTheWholeAddressWithTheTargetAsBuilt) {
    // Escapes, "&", "#" and bytes a request line cannot hold: the same bytes as when direct,
    // behind the whole address.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/?p%20w%26x%23&updatescore&SCORE=5&NAME=A%2DB",
         "/?p%20w%26x%23&updatescore&SCORE=5&NAME=A%2DB"},
        {"/idata.hsc", "/idata.hsc"},
        {"/a%2db/%7E/../x", "/a%2db/%7E/../x"},
        {"?ping", "/?ping"},
        {"", "/"},
        {"/?pa ss&ping", "/?pa%20ss&ping"},
        {"/?\xE9", "/?%E9"},
    };
    LoopbackHttpServer origin;
    LoopbackForwardProxy proxy(origin.port());
    ScopedEnvironment env;
    env.withoutProxies().set("http_proxy", proxy.address().c_str());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        origin.reply(200, "ok");
    }
    for (const auto& [tail, target] : cases) {
        SCOPED_TRACE(target);
        EXPECT_EQ(http::OpenURL("http://Scores.Test:4000" + tail, 5000), "ok");
    }
    const auto atProxy = proxy.requestLines();
    const auto atOrigin = origin.requestLines();
    ASSERT_EQ(atProxy.size(), cases.size());
    ASSERT_EQ(atOrigin.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(atProxy[i], "GET http://Scores.Test:4000" + cases[i].second + " HTTP/1.1");
        EXPECT_EQ(atOrigin[i], "GET " + cases[i].second + " HTTP/1.1");
    }
    EXPECT_NE(origin.heads()[0].find("\r\nHost: Scores.Test:4000\r\n"), std::string::npos)
        << origin.heads()[0];
}

// The proxy is asked for the host the address names, without the user part, even where
// the address's zone holds an "@".
TEST(Http, AProxyIsAskedForTheHostWithoutTheUserPart) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://player:secret@Scores.Test:4000/x", "http://Scores.Test:4000/x"},
        {"http://@[fe80::1%25eth0@]:4000/ic", "http://[fe80::1%25eth0@]:4000/ic"},
        {"http://a[b@Scores.Test/x", "http://Scores.Test/x"},
    };
    LoopbackHttpServer origin;
    LoopbackForwardProxy proxy(origin.port());
    ScopedEnvironment env;
    env.withoutProxies().set("http_proxy", proxy.address().c_str());
    for (const auto& [address, absolute] : cases) {
        SCOPED_TRACE(address);
        origin.reply(200, "ok");
        EXPECT_EQ(http::OpenURL(address, 5000), "ok");
        ASSERT_FALSE(proxy.requestLines().empty());
        EXPECT_EQ(proxy.requestLines().back(), "GET " + absolute + " HTTP/1.1");
    }
}

TEST(Http, WhatGoesDirectDespiteAProxy) {
    LoopbackHttpServer server;
    LoopbackForwardProxy proxy(server.port());
    ScopedEnvironment env;
    env.withoutProxies().set("http_proxy", proxy.address().c_str());
    env.set("no_proxy", "elsewhere.test, .scores.test");
    // Loopback is always reached directly, in whatever form its address is written.
    const std::string port = ":" + std::to_string(server.port());
    const std::vector<std::string> loopbacks = {"127.0.0.1", "127.1", "0x7f.0.0.1", "2130706433"};
    for (const std::string& host : loopbacks) {
        SCOPED_TRACE(host);
        server.reply(200, "direct");
        EXPECT_EQ(http::OpenURL("http://" + host + port + "/?ping", 5000), "direct");
    }
    EXPECT_EQ(server.requestLines(),
              std::vector<std::string>(loopbacks.size(), "GET /?ping HTTP/1.1"));
    // A host the exclusion list names is looked up by us (and this one does not exist); the
    // proxy would have answered.
    EXPECT_NE(failureOf("http://www.scores.test:4000/?ping"), 0);
    // The same host with an escape in its name, as the transfer reads it.
    EXPECT_NE(failureOf("http://www.scores%2Etest:4000/?ping"), 0);
    EXPECT_TRUE(proxy.requestLines().empty());
}

TEST(Http, ProxyChoiceFollowsTheEnvironment) {
    ScopedEnvironment env;
    env.withoutProxies();
    EXPECT_EQ(http::proxyForRequest("http", "scores.test"), "");
    env.set("http_proxy", "http://p:3128");
    env.set("HTTPS_PROXY", "p2:8080");
    EXPECT_EQ(http::proxyForRequest("HTTP", "scores.test"), "http://p:3128");
    EXPECT_EQ(http::proxyForRequest("https", "scores.test"), "p2:8080");
    for (const char* host : {"localhost", "127.0.0.1", "127.1.2.3", "[::1]", "::1"}) {
        SCOPED_TRACE(host);
        EXPECT_EQ(http::proxyForRequest("http", host), "");
    }
    env.set("http_proxy", nullptr);
    env.set("HTTP_PROXY", "http://from-a-header:1"); // never taken
    env.set("ALL_PROXY", "socks5://s:1080");
    EXPECT_EQ(http::proxyForRequest("http", "scores.test"), "socks5://s:1080");
    env.set("NO_PROXY", "*");
    EXPECT_EQ(http::proxyForRequest("http", "scores.test"), "");
    EXPECT_EQ(http::proxyForRequest("https", "scores.test"), "");
}

TEST(Http, ProxyExclusionList) {
    struct Case {
        const char* list;
        const char* host;
        bool excluded;
    };
    const std::vector<Case> cases = {
        {"", "a.test", false},
        {"a.test", "a.test", true},
        {"a.test", "A.TEST", true},
        {"a.test", "www.a.test", true},
        {".a.test", "a.test", true},
        {".a.test", "www.a.test", true},
        {"a.test", "ba.test", false},
        {"a.test", "a.test.", true},
        {"x.test,a.test", "a.test", true},
        {"x.test a.test", "a.test", true},
        {" x.test , a.test ", "a.test", true},
        {"*", "anything", true},
        {"10.0.0.1", "10.0.0.1", true},
        {"10.0.0.1", "10.0.0.2", false},
        {"10.0.0.0/8", "10.200.3.4", true},
        {"10.0.0.0/8", "11.0.0.1", false},
        {"192.168.1.0/24", "192.168.1.77", true},
        {"192.168.1.0/24", "192.168.2.77", false},
        {"10.0.0.0/33", "10.0.0.1", false},
        {"10.0.0.0/x", "10.0.0.1", false},
        {"fd00::/8", "[fd12::1]", true},
        {"fd00::/8", "fe80::1", false},
        {"::1", "[::1]", true},
        {"10.0.0.1", "host10.0.0.1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " | " + c.host);
        EXPECT_EQ(http::proxyExcluded(c.list, c.host), c.excluded);
    }
    for (const auto& [proxy, http] :
         std::vector<std::pair<const char*, bool>>{{"p:3128", true},
                                                   {"http://p:3128", true},
                                                   {"HTTPS://p:443", true},
                                                   {"socks5://p:1080", false},
                                                   {"socks5h://p:1080", false},
                                                   {"socks4a://p:1080", false}}) {
        SCOPED_TRACE(proxy);
        EXPECT_EQ(http::isHttpProxy(proxy), http);
    }
}

TEST(HttpUnderLocale, HostsAndSchemesMatchWithoutRegardToCase) {
    struct Case {
        const char* list;
        const char* host;
        bool excluded;
    };
    for (const Case& c :
         {Case{"mirror.internal", "MIRROR.INTERNAL", true},
          Case{"MIRROR.INTERNAL", "www.mirror.internal.", true},
          Case{"LOCALHOST,INTRA", "intra", true}, Case{"intra", "INTRANET", false}}) {
        SCOPED_TRACE(std::string(c.list) + " | " + c.host);
        EXPECT_EQ(http::proxyExcluded(c.list, c.host), c.excluded);
    }
    ScopedEnvironment env;
    env.withoutProxies();
    env.set("https_proxy", "http://p:3128");
    env.set("no_proxy", "INTERNAL.TEST");
    EXPECT_EQ(http::proxyForRequest("HTTPS", "scores.test"), "http://p:3128");
    EXPECT_EQ(http::proxyForRequest("https", "hi.internal.test"), "");
    EXPECT_TRUE(http::isHttpProxy("HTTPS://p:443"));
}

TEST(Http, CancellingEndsTheWaitingTransfersAtOnce) {
    LoopbackHttpServer server;
    server.hold();
    server.reply(200, "later");
    // Far longer than the test may take: only the cancel can end it in time.
    EXPECT_EQ(failureWhenCancelled(server.base() + "/held", 60000), http::err::Cancelled);
    // What begins afterwards runs as usual.
    EXPECT_EQ(http::OpenURL(server.base() + "/later", 5000), "later");
}

// A server name whose lookup never ends (the name server is silent) holds up neither the
// deadline nor the cancel of a closing window.
TEST(Http, ANameLookupThatNeverEndsHoldsUpNeitherDeadlineNorCancel) {
    if (SilentResolver::ranInside()) {
        return;
    }
    SilentResolver resolver;
    if (const std::string why = resolver.start(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    ScopedEnvironment env;
    env.withoutProxies();
    const std::string url = "http://hiscores.lookup-never-ends.test:4000/idata.hsc";
    using SteadyClock = std::chrono::steady_clock;

    auto start = SteadyClock::now();
    EXPECT_EQ(failureOf(url, 300), http::err::TimedOut);
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(5));

    start = SteadyClock::now();
    EXPECT_EQ(failureWhenCancelled(url, 60000), http::err::Cancelled);
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(5));
}
