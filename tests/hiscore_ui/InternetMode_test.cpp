#include "Clock.h"
#include "DialogService.h"
#include "FileBytes.h"
#include "GameForm.h"
#include "HiscoreFile.h"
#include "HostileReplies.h"
#include "Http.h"
#include "HttpTestProxy.h"
#include "HttpTestServer.h"
#include "InfoModel.h"
#include "InternetMode.h"
#include "InternetRequests.h"
#include "ManualClock.h"
#include "QFTModule.h"
#include "Settings.h"
#include "VbError.h"
#include "frmInternetConfig.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <deque>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <variant>

namespace {

// The status window's labels as they were shown, and whether it is loaded.
class RecordingInfo : public InfoModel {
public:
    std::vector<std::string> labels;
    int loads = 0;

protected:
    void loadedNow() override { ++loads; }
    void labelChanged() override { labels.push_back(Label1()); }
};

HiscoreTable serverTable() {
    HiscoreTable t = defaultHiscores();
    t[0] = {777777, "NETKING", 9};
    t[1] = {555555, "A B-", 4};
    return t;
}

HiscoreTable localTable() {
    HiscoreTable t = defaultHiscores();
    t[0] = {8888, "LOCAL", 2};
    return t;
}

const std::string timedOutText = "Request timed out\r\nCode:35761";

class Internet : public testing::Test {
protected:
    using Answer = std::variant<std::string, VbError>;

    Internet() {
        Clock::install(&clock);
        setAppPathForTesting(dir.path().toStdString() + "/");
        QDir(dir.path()).mkdir("Original_levels");
        form = std::make_unique<GameForm>();
        f().LevelSet.BinaryLevels = VbTrue;
        f().LevelSet.CurrentLevelFile = AppPath() + "Original_levels/data.dat";
        f().LevelSet.seams.internetMode = [this] { return f().mnuUseInternetHiscore.Checked; };
        f().LevelSet.seams.repaintHiscores = [this] { ++repaints; };
        f().LevelSet.Hiscores = localTable();
        f().LevelSet.WriteHiscores();
        f().mnuUpdateInternetHiscoresNow.Visible = false;
        f().ServerAddress = "http://scores.test";
        f().ServerPort = "4000";
        internet = std::make_unique<InternetMode>(f(), info);
        internet->openUrl = [this](const std::string& url) -> std::string {
            urls.push_back(url);
            if (answers.empty()) {
                throw VbError(http::err::TimedOut, "Inet", "Request timed out");
            }
            Answer a = answers.front();
            answers.pop_front();
            if (auto* e = std::get_if<VbError>(&a)) {
                throw *e;
            }
            return std::get<std::string>(a);
        };
    }
    ~Internet() override {
        internet.reset();
        form.reset();
        setAppPathForTesting("");
        Clock::install(nullptr);
    }

    GameForm& f() { return *form; }
    bool on() { return f().mnuUseInternetHiscore.Checked; }
    void switchOn() {
        answers.push_back(encodeHiscoreFile(serverTable(), true));
        internet->mnuUseInternetHiscore_Click();
        ASSERT_TRUE(on());
        ASSERT_EQ(f().LevelSet.Hiscores, serverTable());
        dialogs.clear();
        urls.clear();
        info.labels.clear();
    }
    std::vector<std::string> prompts() const { return dialogs.prompts(); }
    // Off, the refresh item hidden, the local table back, the status window gone.
    void expectOffWithLocalTable() {
        EXPECT_FALSE(on());
        EXPECT_FALSE(f().mnuUpdateInternetHiscoresNow.Visible);
        EXPECT_EQ(f().LevelSet.Hiscores, localTable());
        EXPECT_FALSE(info.loaded());
        EXPECT_FALSE(InfoWindowOpen);
    }

    ManualClock clock;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RecordingInfo info;
    std::unique_ptr<GameForm> form;
    std::unique_ptr<InternetMode> internet;
    std::deque<Answer> answers;
    std::vector<std::string> urls;
    int repaints = 0;
};

} // namespace

// Passwords and how they stand in a request: escaped like every other value, letters and
// digits as they are.
const std::vector<std::pair<std::string, std::string>> passwordCases = {
    {"s3cret", "s3cret"}, {"p w&x#", "p%20w%26x%23"},       {"100%", "100%25"},
    {"a+b", "a%2Bb"},     {"=?/&ping", "%3D%3F%2F%26ping"}, {"\xE9t\xE9\xFF", "%E9t%E9%FF"},
};

TEST(InternetRequests, UrlsAreBuiltExactly) {
    EXPECT_EQ(connectionTestUrl("http://h", "4000", ""), "http://h:4000/?ping");
    EXPECT_EQ(connectionTestUrl("http://h", "81", "pw"), "http://h:81/?pw&ping");
    EXPECT_EQ(tableDownloadUrl("http://h", "4000"), "http://h:4000/idata.hsc");
    EXPECT_EQ(scoreUploadUrl("http://h", "4000", "", 12345, 3, "A B"),
              "http://h:4000/?updatescore&SCORE=12345&LEVEL=3&NAME=A%20B");
    EXPECT_EQ(scoreUploadUrl("http://h", "4000", "pw", 0, 10, "X-1"),
              "http://h:4000/?pw&updatescore&SCORE=0&LEVEL=10&NAME=X%2D1");
    EXPECT_EQ(scoreUploadUrl("http://h", "4000", "", -5, 1, ""),
              "http://h:4000/?updatescore&SCORE=%2D5&LEVEL=1&NAME=");
    for (const auto& [password, sent] : passwordCases) {
        SCOPED_TRACE(password);
        EXPECT_EQ(connectionTestUrl("http://h", "81", password), "http://h:81/?" + sent + "&ping");
        EXPECT_EQ(scoreUploadUrl("http://h", "81", password, 7, 1, "N"),
                  "http://h:81/?" + sent + "&updatescore&SCORE=7&LEVEL=1&NAME=N");
    }
    // An address with a path: the port goes to the host, the path stays in front.
    EXPECT_EQ(tableDownloadUrl("http://h/vantorix", "4000"), "http://h:4000/vantorix/idata.hsc");
    EXPECT_EQ(connectionTestUrl("https://[::1]/a/b", "81", "pw"), "https://[::1]:81/a/b/?pw&ping");
    EXPECT_EQ(scoreUploadUrl("http://h/s", "81", "", 7, 1, "N"),
              "http://h:81/s/?updatescore&SCORE=7&LEVEL=1&NAME=N");
    EXPECT_EQ(withoutTrailingSlashes("http://h///"), "http://h");
    EXPECT_EQ(serverDisplayName("http://scores.test"), "scores.test");
    EXPECT_EQ(serverDisplayName("https://a.b:81/x"), "a.b");
    EXPECT_EQ(serverDisplayName("http://[::1]:4000"), "[::1]");
    EXPECT_EQ(serverDisplayName("http://@[fe80::1%25eth0@]:4000"), "[fe80::1%25eth0@]");
    EXPECT_EQ(serverDisplayName("http://player:p@ss@scores.test"), "scores.test");
    EXPECT_EQ(serverDisplayName(""), "the hiscore server");
}

// What the settings hold cannot send a request to another host or port, nor show a
// password in the wait texts.
TEST(InternetRequests, TheServersHostAndPortStayTheirs) {
    // The port goes in front of a query or fragment too, not into it.
    EXPECT_EQ(tableDownloadUrl("http://h?x", "4000"), "http://h:4000?x/idata.hsc");
    EXPECT_EQ(connectionTestUrl("http://h#x", "81", ""), "http://h:81#x/?ping");
    // A port that is no number makes the address malformed instead of naming another host.
    for (const char* port : {"80@elsewhere.test", "4000/x", "4000 "}) {
        SCOPED_TRACE(port);
        const std::string url = tableDownloadUrl("http://scores.test", port);
        EXPECT_EQ(url.rfind("http://scores.test:", 0), 0u);
        try {
            http::Get(url, 2000);
            ADD_FAILURE() << url;
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), http::err::MalformedUrl) << url;
        }
    }
    EXPECT_EQ(tableDownloadUrl("http://scores.test", "80@elsewhere.test"),
              "http://scores.test:80%40elsewhere%2Etest/idata.hsc");
    for (const char* address : {"http://player:secret@scores.test:4000", "http://@scores.test",
                                "http://player@scores.test/vantorix"}) {
        EXPECT_EQ(serverDisplayName(address), "scores.test") << address;
    }
}

TEST_F(Internet, SwitchingOnSavesTheLocalTableAndLoadsTheServers) {
    f().LevelSet.Hiscores[5] = {4555, "NEWLOCAL", 1}; // not on disk yet
    const HiscoreTable local = f().LevelSet.Hiscores;
    const std::string served = encodeHiscoreFile(serverTable(), true);
    answers.push_back(served);
    internet->mnuUseInternetHiscore_Click();

    EXPECT_TRUE(on());
    EXPECT_TRUE(f().mnuUpdateInternetHiscoresNow.Visible);
    EXPECT_EQ(urls, std::vector<std::string>{"http://scores.test:4000/idata.hsc"});
    EXPECT_EQ(f().LevelSet.Hiscores, serverTable());
    EXPECT_EQ(readFileBytes(InternetMode::downloadedTablePath()), served);
    EXPECT_EQ(decodeHiscoreFile(readFileBytes(AppPath() + "Original_levels/data.hsc"), true).Table,
              local);
    EXPECT_EQ(info.labels,
              std::vector<std::string>{"Loading data from scores.test, please wait..."});
    EXPECT_FALSE(info.loaded());
    EXPECT_TRUE(dialogs.calls().empty());

    // The refresh downloads again; the local file stays untouched while the mode is on.
    answers.push_back(served);
    internet->mnuUpdateInternetHiscoresNow_Click();
    EXPECT_EQ(urls.size(), 2u);
    f().LevelSet.WriteHiscores();
    EXPECT_EQ(decodeHiscoreFile(readFileBytes(AppPath() + "Original_levels/data.hsc"), true).Table,
              local);

    internet->mnuUseInternetHiscore_Click(); // off: the local table comes back
    EXPECT_FALSE(on());
    EXPECT_FALSE(f().mnuUpdateInternetHiscoresNow.Visible);
    EXPECT_EQ(f().LevelSet.Hiscores, local);
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(Internet, AFailedDownloadTurnsTheModeOff) {
    const std::string busy = "The server is busy or down, please try again later.\r\n\r\n"
                             "Internet Mode has been turned off!";
    const std::string silent = timedOutText +
                               "\r\n\r\nInternet mode has been turned off!\r\nThe server "
                               "didn't answer, please try again later!";
    struct Case {
        Answer reply;
        std::string prompt;
        int style;
        std::string title;
    };
    const std::vector<Case> cases = {
        {std::string("<HtMl><body>502</body></HtMl>"), busy, mb::Critical, "ERROR!"},
        {std::string("junk before <html"), busy, mb::Critical, "ERROR!"},
        {std::string(), busy, mb::Critical, "ERROR!"},
        {VbError(http::err::TimedOut, "Inet", "Request timed out"), silent, mb::Exclamation,
         programTitle()},
        {VbError(http::err::CannotConnect, "Inet", "Unable to connect to remote host"),
         "Unable to connect to remote host\r\nCode:35754\r\n\r\nInternet mode has been turned "
         "off!\r\nThe server didn't answer, please try again later!",
         mb::Exclamation, programTitle()},
        // The server did answer, or none was asked: the box gives the one cause it knows.
        {VbError(http::err::UnreadableReply, "Inet",
                 "Unable to read the server's reply: it is not HTTP"),
         "Unable to read the server's reply: it is not HTTP\r\nCode:35764\r\n\r\nInternet "
         "mode has been turned off!",
         mb::Exclamation, programTitle()},
        {VbError(http::err::ReplyTooLarge, "Inet", "The server's reply is too large"),
         "The server's reply is too large\r\nCode:35762\r\n\r\nInternet mode has been turned "
         "off!",
         mb::Exclamation, programTitle()},
        {VbError(http::err::MalformedUrl, "Inet", "The URL is malformed"),
         "The URL is malformed\r\nCode:35752\r\n\r\nInternet mode has been turned off!",
         mb::Exclamation, programTitle()},
    };
    for (const auto& c : cases) {
        switchOn();
        answers.push_back(c.reply);
        internet->mnuUpdateInternetHiscoresNow_Click();
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].prompt, c.prompt);
        EXPECT_EQ(dialogs.calls()[0].style, c.style);
        EXPECT_EQ(dialogs.calls()[0].title, c.title);
        expectOffWithLocalTable();
    }
    // Off, the refresh only says so.
    dialogs.clear();
    internet->mnuUpdateInternetHiscoresNow_Click();
    EXPECT_EQ(prompts(), std::vector<std::string>{"ERROR! An error occured. This function "
                                                  "requires an internet game!"});
    EXPECT_EQ(dialogs.calls()[0].style, mb::Critical);
}

// A server that sends no HTTP reply: one box that says the reply could not be read and why,
// the mode off, the local file untouched, and no wait for the deadline.
TEST_F(Internet, AServerThatAnswersNoHttpIsReportedAsSuch) {
    LoopbackHttpServer server;
    f().ServerAddress = "http://127.0.0.1";
    f().ServerPort = std::to_string(server.port());
    internet->openUrl = [](const std::string& url) { return http::OpenURL(url, 60000); };
    const std::string localPath = AppPath() + "Original_levels/data.hsc";
    const std::string localBytes = readFileBytes(localPath);
    const std::string table = encodeHiscoreFile(serverTable(), true);
    for (const HostileReply& r : hostileReplies()) {
        SCOPED_TRACE(r.what);
        server.reply(200, table);
        internet->mnuUseInternetHiscore_Click();
        ASSERT_TRUE(on());
        dialogs.clear();
        r.queueAt(server);
        internet->mnuUpdateInternetHiscoresNow_Click();
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].prompt, std::string(r.description) + "\r\nCode:" +
                                                 std::to_string(http::err::UnreadableReply) +
                                                 "\r\n\r\nInternet mode has been turned off!");
        EXPECT_EQ(dialogs.calls()[0].style, mb::Exclamation);
        expectOffWithLocalTable();
        EXPECT_EQ(readFileBytes(localPath), localBytes);
        EXPECT_EQ(readFileBytes(InternetMode::downloadedTablePath()), table);
    }
}

TEST_F(Internet, AConnectionTestAnsweredWithNoHttpFoundAServer) {
    LoopbackHttpServer server;
    InternetConfigModel config;
    config.openUrl = [](const std::string& url) { return http::OpenURL(url, 60000); };
    config.Text1 = "http://127.0.0.1";
    config.Text3 = std::to_string(server.port());
    for (const HostileReply& r : hostileReplies()) {
        r.queueAt(server);
    }
    server.reply(200, std::string(http::defaultMaxReplyBytes + 1, 'p'));
    for (std::size_t i = 0; i <= hostileReplies().size(); ++i) {
        config.Command4_Click();
    }
    EXPECT_EQ(prompts(), std::vector<std::string>(
                             hostileReplies().size() + 1,
                             "A server was found, but it didn't pong!..\r\nRemoving the password "
                             "meight be the solution!\r\n\r\nGaming with these settings "
                             "meight not work!"));
}

TEST_F(Internet, TheSwitchRefusesWhenItMust) {
    // A game in play: nothing changes, either way.
    f().GameOverFlag = false;
    internet->mnuUseInternetHiscore_Click();
    EXPECT_FALSE(on());
    EXPECT_EQ(prompts(), std::vector<std::string>{
                             "You must end current game, before you can enable this feature!"});
    EXPECT_EQ(dialogs.calls()[0].style, mb::Exclamation);
    f().GameOverFlag = true;

    // A custom level set.
    dialogs.clear();
    f().LevelSet.BinaryLevels = VbFalse;
    internet->mnuUseInternetHiscore_Click();
    EXPECT_FALSE(on());
    EXPECT_EQ(prompts(),
              std::vector<std::string>{
                  "Internet mode is only allowed with the original levelfile.\r\nPlease start "
                  "Vantorix without -loadlevels{levelfile} to be able to play Internet Mode."});
    EXPECT_TRUE(urls.empty());
    f().LevelSet.BinaryLevels = VbTrue;

    // Cheat mode without developer mode always ends with the mode off and the local table.
    switchOn();
    f().CheatMode = true;
    for (int i = 0; i < 2; ++i) {
        dialogs.clear();
        internet->mnuUseInternetHiscore_Click();
        EXPECT_EQ(prompts(), std::vector<std::string>{"Please turn CheatMode off, before "
                                                      "entering the INTERNET MODE!!"});
        EXPECT_EQ(dialogs.calls()[0].style, mb::Critical);
        expectOffWithLocalTable();
    }
    EXPECT_TRUE(urls.empty());
    // The developer may have both.
    f().DeveloperMode = true;
    switchOn();
}

TEST_F(Internet, UploadThenDownload) {
    switchOn();
    f().ServerPassword = "pw";
    answers.push_back(std::string("OK"));
    HiscoreTable after = serverTable();
    after[2] = {123, "A B-", 2};
    answers.push_back(encodeHiscoreFile(after, true));
    internet->SendHiscore(123, 2, "A B-");
    EXPECT_EQ(urls, (std::vector<std::string>{
                        "http://scores.test:4000/?pw&updatescore&SCORE=123&LEVEL=2&NAME=A%20B%2D",
                        "http://scores.test:4000/idata.hsc"}));
    EXPECT_EQ(info.labels,
              (std::vector<std::string>{"Sending data to scores.test, please wait...",
                                        "Downloading data from scores.test, please wait...",
                                        "Loading data from scores.test, please wait..."}));
    EXPECT_FALSE(info.loaded());
    EXPECT_TRUE(on());
    EXPECT_EQ(f().LevelSet.Hiscores, after);
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(Internet, AFailedUploadAsksUntilCancelled) {
    switchOn();
    answers.push_back(std::string("nope"));
    answers.push_back(VbError(http::err::TimedOut, "Inet", "Request timed out"));
    answers.push_back(std::string("PASSWORD ERROR!"));
    dialogs.answer(mb::OK);
    dialogs.answer(mb::OK);
    dialogs.answer(mb::Cancel);
    internet->SendHiscore(5000, 1, "ME");
    EXPECT_EQ(urls.size(), 3u);
    EXPECT_EQ(urls[0], urls[1]);
    EXPECT_EQ(urls[0], urls[2]);
    EXPECT_EQ(prompts(), (std::vector<std::string>{
                             "Unable to contact server, the server meight be busy or down.\r\n"
                             "Do you want to try again ?",
                             timedOutText + "\r\n\r\nDo you want to try again ?",
                             "A server was found, but it didn't accept the password!..\r\n"
                             "Do you want to try again ?",
                             "Internet mode has been turned off!"}));
    EXPECT_EQ(dialogs.calls()[0].style, mb::OKCancel + mb::Exclamation);
    EXPECT_EQ(dialogs.calls()[0].title, "Unable to send hiscores!");
    EXPECT_EQ(dialogs.calls()[2].style, mb::OKCancel + mb::Exclamation);
    EXPECT_EQ(dialogs.calls()[2].title, "Unable to send hiscores!");
    EXPECT_EQ(dialogs.calls()[3].style, mb::Information);
    expectOffWithLocalTable();

    // Also when the window closes during a game, Cancel leaves the mode off as it says.
    switchOn();
    f().GameOverFlag = false;
    answers.push_back(std::string("no"));
    dialogs.answer(mb::Cancel);
    internet->SendHiscore(5000, 1, "ME");
    expectOffWithLocalTable();
}

TEST_F(Internet, FinishedGameGoesToTheServerByteForByte) {
    LoopbackHttpServer server;
    f().ServerAddress = server.base().substr(0, server.base().rfind(':'));
    f().ServerPort = std::to_string(server.port());
    f().ServerPassword = "s3cret";
    internet->openUrl = [](const std::string& url) { return http::OpenURL(url, 5000); };
    HiscoreTable after = serverTable();
    after[0] = {900000, "A B-", 3};
    server.reply(200, encodeHiscoreFile(serverTable(), true));
    server.reply(200, "ok");
    server.reply(200, encodeHiscoreFile(after, true));
    HiscoreGlobals& g = programHiscoreGlobals();
    f().LevelSet.seams.showHiscoreNameEntry = [&] {
        // While the name is typed the new place shows "????".
        EXPECT_EQ(f().LevelSet.Hiscores[0].Name, "????");
        g.LastHiscoreName = "A B-";
    };
    f().LevelSet.seams.sendHiscore = [this](VbLong s, VbLong l, const std::string& n) {
        internet->SendHiscore(s, l, n);
    };

    internet->mnuUseInternetHiscore_Click();
    f().LevelSet.UpdateHiscore(900000, 2, 0, VbFalse);

    EXPECT_EQ(server.requestLines(),
              (std::vector<std::string>{
                  "GET /idata.hsc HTTP/1.1",
                  "GET /?s3cret&updatescore&SCORE=900000&LEVEL=3&NAME=A%20B%2D HTTP/1.1",
                  "GET /idata.hsc HTTP/1.1"}));
    EXPECT_EQ(f().LevelSet.Hiscores, after);
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_EQ(g.HiscorePlace, 1);
}

TEST_F(Internet, ConfigDialogTestsAndSavesTheFields) {
    InternetConfigModel config;
    config.Form_Load();
    EXPECT_EQ(config.Text1, DefaultServerAddress);
    EXPECT_EQ(config.Text2, "");
    EXPECT_EQ(config.Text3, "4000");

    std::vector<std::string> tested;
    std::deque<Answer> replies = {std::string("PoNg"), std::string(),
                                  VbError(http::err::CannotConnect, "Inet", "x"),
                                  std::string("PASSWORD ERROR!"), std::string("password error!")};
    config.openUrl = [&](const std::string& url) -> std::string {
        tested.push_back(url);
        Answer a = replies.front();
        replies.pop_front();
        if (auto* e = std::get_if<VbError>(&a)) {
            throw *e;
        }
        return std::get<std::string>(a);
    };
    config.Text1 = "http://my.host//";
    config.Text2 = "pw";
    config.Text3 = "81";
    for (int i = 0; i < 5; ++i) {
        config.Command4_Click();
    }
    EXPECT_EQ(config.Text1, "http://my.host");
    EXPECT_EQ(tested, std::vector<std::string>(5, "http://my.host:81/?pw&ping"));
    const std::string unfound = "Unable to find server!";
    const std::string refused = "A server was found, but it didn't accept the password!..\r\n"
                                "Gaming with these settings meight not work!";
    const std::string noPong = "A server was found, but it didn't pong!..\r\nRemoving the "
                               "password meight be the solution!\r\n\r\nGaming with these "
                               "settings meight not work!";
    EXPECT_EQ(prompts(), (std::vector<std::string>{"The server answered PoNg", unfound, unfound,
                                                   refused, noPong}));
    EXPECT_EQ(dialogs.calls()[0].style, mb::Information);
    EXPECT_EQ(dialogs.calls()[0].title, "Server response ok!");
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(dialogs.calls()[i].style, mb::Critical);
        EXPECT_EQ(dialogs.calls()[i].title, "ERROR!");
    }
    // Testing saved nothing; OK saves the address without its slashes.
    EXPECT_EQ(readServerSettings().Address, DefaultServerAddress);
    config.Text1 = "http://other/";
    config.Command1_Click();
    const ServerSettings s = readServerSettings();
    EXPECT_EQ(s.Address, "http://other");
    EXPECT_EQ(s.Password, "pw");
    EXPECT_EQ(s.Port, "81");
    // Without a password there is no "&" before the command.
    config.Text2 = "";
    replies.push_back(std::string("pong"));
    config.Command4_Click();
    EXPECT_EQ(tested.back(), "http://other:81/?ping");
}

TEST(InternetConfigWindow, ClosingItEndsAWaitingConnectionTestAtOnce) {
    ScriptedDialogs dialogs;
    LoopbackHttpServer server;
    server.hold();
    SaveSetting("Vantorix", "General", "Server", "http://127.0.0.1");
    SaveSetting("Vantorix", "General", "Port", std::to_string(server.port()));
    // Test Connection, then, once the server holds the request, Cancel.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && !server.requestLines().empty()) {
            closer.stop();
            for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                if (b->text() == "Cancel") {
                    b->click();
                }
            }
        }
    });
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        closer.start(20);
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == "Test Connection") {
                b->click();
            }
        }
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(showInternetConfig());
    // Well before the test's deadline (15 s), and no box about a dialog that is gone.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_EQ(server.requestLines().size(), 1u);
}

TEST_F(Internet, ConfigThatCannotBeStoredSaysSoOnce) {
    ASSERT_TRUE(SaveSetting("Vantorix", "General", "Port", "4000"));
    const std::string ini = settingsFilePath("Vantorix");
    ::chmod(ini.c_str(), 0444);
    InternetConfigModel config;
    config.Text1 = "http://lost";
    config.Text3 = "81";
    config.Command1_Click();
    ::chmod(ini.c_str(), 0644);
    EXPECT_EQ(prompts(), std::vector<std::string>{"ERROR! Unable to save the settings!\r\n\r\n"
                                                  "Permission denied: \"" +
                                                  ini + "\""});
    EXPECT_EQ(dialogs.calls()[0].style, mb::Exclamation);
    EXPECT_EQ(readServerSettings().Port, "4000");
}

// What a server and a proxy see of the three requests: the test's and the upload's request
// lines for every password, in the order sent.
class InternetOnTheWire : public Internet {
protected:
    // Sends the connection test and an upload (answered "ok", then a table) per password.
    void sendAll(const std::string& address, const std::string& port, LoopbackHttpServer& at) {
        internet->openUrl = [](const std::string& url) { return http::OpenURL(url, 5000); };
        f().ServerAddress = address;
        f().ServerPort = port;
        InternetConfigModel config;
        config.openUrl = [](const std::string& url) { return http::OpenURL(url, 5000); };
        config.Text1 = address;
        config.Text3 = port;
        for (const auto& [password, sent] : passwordCases) {
            at.reply(200, "pong");
            at.reply(200, "ok");
            at.reply(200, encodeHiscoreFile(serverTable(), true));
            config.Text2 = password;
            config.Command4_Click();
            f().ServerPassword = password;
            dialogs.answer(mb::Cancel); // should a retry box come, it ends there
            internet->SendHiscore(1234, 2, "A B");
        }
        EXPECT_EQ(prompts(),
                  std::vector<std::string>(passwordCases.size(), "The server answered pong"));
        EXPECT_TRUE(on());
    }
    // The lines expected, each target behind prefix.
    static std::vector<std::string> expectedLines(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& [password, sent] : passwordCases) {
            out.push_back("GET " + prefix + "/?" + sent + "&ping HTTP/1.1");
            out.push_back("GET " + prefix + "/?" + sent +
                          "&updatescore&SCORE=1234&LEVEL=2&NAME=A%20B HTTP/1.1");
            out.push_back("GET " + prefix + "/idata.hsc HTTP/1.1");
        }
        return out;
    }
};

TEST_F(InternetOnTheWire, PasswordsGoEscapedToTheServer) {
    switchOn();
    LoopbackHttpServer server;
    sendAll("http://127.0.0.1", std::to_string(server.port()), server);
    EXPECT_EQ(server.requestLines(), expectedLines(""));
}

TEST_F(InternetOnTheWire, ThroughAProxyTheSameRequestsNameTheWholeAddress) {
    switchOn();
    LoopbackHttpServer server;
    LoopbackForwardProxy proxy(server.port());
    ScopedEnvironment env;
    env.withoutProxies().set("http_proxy", proxy.address().c_str());
    sendAll("http://hiscores.test", "4000", server);
    EXPECT_EQ(proxy.requestLines(), expectedLines("http://hiscores.test:4000"));
    EXPECT_EQ(server.requestLines(), expectedLines(""));
}

TEST_F(Internet, AReplyThatIsNoTableFailsItsCheckAndLeavesTheLocalFileAlone) {
    const std::string table = encodeHiscoreFile(serverTable(), true);
    const auto withRecord = [&](std::size_t record, const std::string& field) {
        std::string bytes = table;
        bytes.replace(record * hiscoreRecordSize, hiscoreFieldSize,
                      EncryptText(field, hiscoreShiftKey));
        return bytes;
    };
    const std::vector<std::pair<std::string, std::string>> replies = {
        {"a word", "busy"},
        {"one byte", "x"},
        {"no checksum record", table.substr(0, 30 * hiscoreRecordSize)},
        {"cut inside a record", table.substr(0, 100)},
        {"a score too large", withRecord(0, "9999999999")},
        {"a wrong checksum", withRecord(30, " 1        ")},
        {"long garbage", std::string(5000, 'z')},
    };
    const std::string localPath = AppPath() + "Original_levels/data.hsc";
    const std::string localBytes = readFileBytes(localPath);
    switchOn();
    for (const auto& [what, reply] : replies) {
        SCOPED_TRACE(what);
        answers.push_back(table); // the server's table first, to see it replaced
        internet->mnuUpdateInternetHiscoresNow_Click();
        ASSERT_EQ(f().LevelSet.Hiscores, serverTable());
        dialogs.clear();
        answers.push_back(reply);
        internet->mnuUpdateInternetHiscoresNow_Click();
        // The box of a table that fails its check, and nothing else; the mode stays on.
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].prompt, "Checksum Error!\r\nThe hiscore file's checksum is "
                                             "invalid.\r\n\r\nThe hiscores has been reset!");
        EXPECT_EQ(dialogs.calls()[0].style, mb::Critical);
        EXPECT_TRUE(on());
        EXPECT_TRUE(f().mnuUpdateInternetHiscoresNow.Visible);
        EXPECT_EQ(f().LevelSet.Hiscores, defaultHiscores());
        EXPECT_FALSE(info.loaded());
        EXPECT_EQ(readFileBytes(localPath), localBytes);
    }

    // The run's one repair of the local file is still there when that file is damaged.
    writeFileAtomically(localPath, "damaged");
    dialogs.clear();
    internet->mnuUseInternetHiscore_Click();
    EXPECT_FALSE(on());
    EXPECT_EQ(prompts(), (std::vector<std::string>{
                             "Input past end of file: \"" + localPath + "\"",
                             "\"Hiscores.dat\" is corrupted!\r\nHiscores has been reset!"}));
    EXPECT_EQ(f().LevelSet.Hiscores, defaultHiscores());
    EXPECT_EQ(decodeHiscoreFile(readFileBytes(localPath), true).Table, defaultHiscores());
}

TEST_F(Internet, TheDownloadedTableReplacesTheOldFileWhole) {
    const std::string path = InternetMode::downloadedTablePath();
    writeFileAtomically(path, std::string(10000, 'o'));
    const std::string served = encodeHiscoreFile(serverTable(), true);
    switchOn();
    EXPECT_EQ(readFileBytes(path), served);
    // Written through a temporary file, which is gone.
    EXPECT_EQ(QDir(dir.path() + "/Original_levels")
                  .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"data.hsc", "~idata.hsc"}));
}

TEST_F(Internet, ATableThatCannotBeSavedSaysSoAndEndsTheMode) {
    switchOn();
    answers.push_back(encodeHiscoreFile(serverTable(), true));
    failNextWriteAfterForTesting(10);
    internet->mnuUpdateInternetHiscoresNow_Click();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    // The description names the file.
    EXPECT_EQ(dialogs.calls()[0].prompt,
              "ERROR! Unable to save the server's hiscores!\r\n\r\nDisk full: \"" +
                  InternetMode::downloadedTablePath() +
                  "\"\r\n\r\nInternet Mode has been turned off!");
    EXPECT_EQ(dialogs.calls()[0].style, mb::Critical);
    EXPECT_EQ(dialogs.calls()[0].title, "ERROR!");
    expectOffWithLocalTable();
}

TEST_F(Internet, ARequestCancelledByTheClosingWindowShowsNothing) {
    switchOn();
    const HiscoreTable before = f().LevelSet.Hiscores;
    // Download, then upload: each ends quietly, the mode and the table as they were.
    answers.push_back(VbError(http::err::Cancelled, "Inet", "The request was cancelled"));
    internet->mnuUpdateInternetHiscoresNow_Click();
    answers.push_back(VbError(http::err::Cancelled, "Inet", "The request was cancelled"));
    dialogs.answer(mb::Cancel); // should a retry box come, it ends there
    internet->SendHiscore(5000, 1, "ME");
    EXPECT_EQ(urls.size(), 2u);
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_TRUE(on());
    EXPECT_EQ(f().LevelSet.Hiscores, before);
    EXPECT_FALSE(info.loaded());
}
