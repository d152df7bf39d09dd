// The web plumbing. Reading a 1 MB photo-list reply into the XML tree and asking it the paths a client
// asks, against expat alone walking the same bytes (the floor under any tree built on it). Posting a
// 5 MB photo as the multipart form cURLPost sends to a server on 127.0.0.1, against /usr/bin/curl
// posting the same form to the same server: in process, and each as a process of its own.
//
//   net_benchmark [benchmark options]
//   net_benchmark --post-once URL PHOTO      one post through cURLPost, as a process of its own
//   net_benchmark --serve FOLDER             writes the photo into the folder, prints the two posting
//                                            commands as JSON, takes forms until standard input closes,
//                                            then prints how many arrived whole

#include "kit/foundation/Files.h"
#include "kit/foundation/RunLoop.h"
#include "net/cURLPost.h"
#include "net/vlXMLNode.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <expat.h>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

// A photo-list reply

struct Reply {
    std::string text;
    int photoCount = 0;
    std::string lastTitle;
};

std::string photoTitle(int index) {
    return "Harbour \"" + std::to_string(index) + "\" at dusk";
}

/// About 1 MB of a photo search reply: a user, then photos with their attributes and a description.
Reply makeReply() {
    Reply reply;
    std::string photos;
    while (photos.size() < (std::size_t(1) << 20) - 512) {
        int index = reply.photoCount++;
        std::string title = photoTitle(index);
        std::string escaped;
        for (char c : title)
            escaped += c == '"' ? std::string("&quot;") : std::string(1, c);
        photos += "\t<photo id=\"" + std::to_string(2636000000LL + 7LL * index) + "\" owner=\"" +
                  std::to_string(47058503995LL + index % 97) + "@N01\" secret=\"" +
                  std::to_string(0xa1b2c3d4 ^ unsigned(index)) + "\" server=\"" +
                  std::to_string(1 + index % 9) + "\" farm=\"" + std::to_string(1 + index % 5) +
                  "\" title=\"" + escaped +
                  "\" ispublic=\"1\" isfriend=\"0\" isfamily=\"0\">\n"
                  "\t\t<description>Boats coming home, number " +
                  std::to_string(index) +
                  " of the evening &amp; the lights on the pier</description>\n\t</photo>\n";
        reply.lastTitle = title;
    }
    std::string count = std::to_string(reply.photoCount);
    reply.text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp stat=\"ok\">\n"
                 "<user id=\"12037949754@N01\"><username>beekeeper_17</username></user>\n"
                 "<photos page=\"1\" pages=\"1\" perpage=\"" +
                 count + "\" total=\"" + count + "\">\n" + photos + "</photos>\n</rsp>\n";
    return reply;
}

struct Answers {
    bool ok = false;
    std::size_t ids = 0;
    std::string username;
    int total = 0;
    std::string lastTitle;
    std::size_t descriptions = 0;
};

/// What a client reads from a photo list, with paths written as text the way clients write them.
Answers ask(const vlXMLNode& root) {
    Answers answers;
    answers.ok = root.boolValueForXPath("/rsp/@stat");
    answers.ids = root.nodesForXPath("/rsp/photos/photo/@id").size();
    answers.username = root.stringValueForXPath("/rsp/user/username").value_or("");
    answers.total = root.intValueForXPath("/rsp/photos/@total");
    answers.lastTitle = root.stringValueForXPath("/rsp/photos/photo/@title").value_or("");
    answers.descriptions = root.nodesForXPath("/rsp/photos/photo/description").size();
    return answers;
}

bool answersAreRight(const Answers& answers, const Reply& reply) {
    auto count = std::size_t(reply.photoCount);
    return answers.ok && answers.ids == count && answers.username == "beekeeper_17" &&
           answers.total == reply.photoCount && answers.lastTitle == reply.lastTitle &&
           answers.descriptions == count;
}

void xmlParseAndQuery(benchmark::State& state, const Reply& reply) {
    for (auto _ : state) {
        auto root = vlXMLNode::nodeWithData(std::string_view(reply.text));
        auto answers = ask(*root);
        benchmark::DoNotOptimize(answers);
        if (answers.ids != std::size_t(reply.photoCount))
            state.SkipWithError("the reply was not read whole");
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(reply.text.size()));
}

void xmlQuery(benchmark::State& state, const Reply& reply) {
    auto root = vlXMLNode::nodeWithData(std::string_view(reply.text));
    for (auto _ : state)
        benchmark::DoNotOptimize(ask(*root));
}

void expatOnly(benchmark::State& state, const Reply& reply) {
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(
            parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
        XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
        if (XML_Parse(parser, reply.text.data(), int(reply.text.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("expat refused the reply");
        XML_ParserFree(parser);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(reply.text.size()));
}

// Posting a photo

const std::pair<std::string, std::string> formFields[] = {
    {"api_key", "9a0554259914a86fb9e7eb014e4e5d52"},
    {"auth_token", "72157600000000000-0123456789abcdef"},
    {"title", "Harbour at dusk"},
    {"description", "Taken from the end of the pier"},
    {"tags", "harbour dusk boats"},
    {"is_public", "1"},
    {"api_sig", "0f3c5d0e8b7a6c4d2e1f0a9b8c7d6e5f"},
};
const char* const photoField = "photo";
const std::size_t photoSize = std::size_t(5) << 20;
const char* const uploadReply = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
                                "<rsp stat=\"ok\">\n<photoid>1234</photoid>\n</rsp>\n";

/// Noise between a JPEG's start and end markers: what a camera photo looks like to a compressor.
kit::Bytes makePhoto() {
    kit::Bytes photo(photoSize);
    std::mt19937 random(7);
    for (auto& byte : photo)
        byte = std::uint8_t(random());
    const std::uint8_t start[] = {0xFF, 0xD8, 0xFF, 0xE0};
    std::copy(std::begin(start), std::end(start), photo.begin());
    photo[photoSize - 2] = 0xFF;
    photo[photoSize - 1] = 0xD9;
    return photo;
}

/// Takes forms on 127.0.0.1 and counts those that arrived whole: every field, and the photo under its
/// file name with every byte.
class UploadServer {
public:
    UploadServer() {
        // The 100 Continue that precedes a large form would otherwise wait for the client's delayed
        // acknowledgement: 40 ms of every post spent in neither client.
        m_server.set_tcp_nodelay(true);
        m_server.Post("/upload", [this](const httplib::Request&, httplib::Response& response,
                                        const httplib::ContentReader& reader) {
            receive(reader);
            response.set_content(uploadReply, "text/xml");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port > 0)
            m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~UploadServer() {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    bool isListening() const { return m_port > 0; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/upload"; }
    int wholeForms() const { return m_wholeForms; }

private:
    void receive(const httplib::ContentReader& reader) {
        std::size_t fields = 0, photoBytes = 0;
        bool inPhoto = false, photoNamed = false;
        reader(
            [&](const httplib::MultipartFormData& header) {
                ++fields;
                inPhoto = header.name == photoField;
                if (inPhoto)
                    photoNamed = header.filename == "photo.jpg" && header.content_type == "image/jpeg";
                return true;
            },
            [&](const char*, std::size_t length) {
                if (inPhoto)
                    photoBytes += length;
                return true;
            });
        if (fields == std::size(formFields) + 1 && photoNamed && photoBytes == photoSize)
            ++m_wholeForms;
    }

    httplib::Server m_server;
    int m_port = -1;
    std::thread m_thread;
    std::atomic<int> m_wholeForms = 0;
};

class PostOutcome : public cURLTransferDelegate {
public:
    void downloadDidFinish(cURLTransfer& transfer) override {
        status = transfer.responseCode();
        heard = true;
    }
    void downloadDidFailWithError(cURLTransfer&, const kit::Error& error) override {
        std::fprintf(stderr, "net_benchmark: %s\n", error.describe().c_str());
        heard = true;
    }
    void downloadDidReceiveDataOfLength(cURLTransfer&, std::size_t) override {}

    bool heard = false;
    unsigned status = 0;
};

/// Posts the form as the sharing code does and waits on the main loop for the outcome; answers whether
/// the server took it.
bool postWithCurlPost(const std::string& url, const kit::Bytes& photo) {
    auto created = cURLPost::create();
    if (!created)
        return false;
    auto post = created.value();
    auto outcome = std::make_shared<PostOutcome>();
    post->setDelegate(outcome);
    post->setURL(url);
    post->setUploadType("image/jpeg");
    for (const auto& [key, value] : formFields)
        post->setValue(value, key);
    post->setValue(photo, photoField);
    post->setup();
    post->transfer();
    return kit::RunLoop::main().runUntil([&] { return outcome->heard; }, 120) && outcome->status == 200;
}

std::size_t discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

/// The same form through a bare libcurl handle on the calling thread: no transfer thread, no progress
/// reports, no copy of the reply.
bool postWithLibcurl(const std::string& url, const kit::Bytes& photo) {
    CURL* curl = curl_easy_init();
    curl_mime* form = curl_mime_init(curl);
    for (const auto& [key, value] : formFields) {
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, key.c_str());
        curl_mime_data(part, value.data(), value.size());
    }
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, photoField);
    curl_mime_data(part, reinterpret_cast<const char*>(photo.data()), photo.size());
    curl_mime_type(part, "image/jpeg");
    curl_mime_filename(part, "photo.jpg");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
    long status = 0;
    bool posted = curl_easy_perform(curl) == CURLE_OK &&
                  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
    curl_mime_free(form);
    curl_easy_cleanup(curl);
    return posted;
}

bool runProcess(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The two ways of posting the photo at photoPath as a process of its own: this program, and curl.
struct PostCommands {
    std::vector<std::string> velarin;
    std::vector<std::string> curl;
};

PostCommands postCommands(const std::string& url, const std::string& photoPath) {
    std::vector<std::string> curl = {"/usr/bin/curl", "-sSf", "-o", "/dev/null"};
    for (const auto& [key, value] : formFields)
        curl.insert(curl.end(), {"--form-string", key + "=" + value});
    curl.insert(
        curl.end(),
        {"-F", std::string(photoField) + "=@" + photoPath + ";type=image/jpeg;filename=photo.jpg", url});
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    return {{self, "--post-once", url, photoPath}, curl};
}

/// Runs post once per iteration and fails the run unless the server took every form whole.
template <typename Post> void timePosts(benchmark::State& state, const UploadServer& server, Post post) {
    int before = server.wholeForms();
    for (auto _ : state)
        if (!post())
            state.SkipWithError("the post failed");
    if (server.wholeForms() - before != int(state.iterations()))
        state.SkipWithError("the server did not receive every form whole");
    state.SetBytesProcessed(state.iterations() * std::int64_t(photoSize));
}

void registerPosts(const UploadServer& server, const kit::Bytes& photo, const PostCommands& commands) {
    // The work happens on transfer threads, in the server and in child processes: only wall-clock time
    // tells the cost.
    auto add = [&server](const char* name, auto post) {
        benchmark::RegisterBenchmark(
            name, [post, &server](benchmark::State& state) { timePosts(state, server, post); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(1);
    };
    std::string url = server.url();
    add("postInProcess/cURLPost", [url, &photo] { return postWithCurlPost(url, photo); });
    add("postInProcess/libcurl", [url, &photo] { return postWithLibcurl(url, photo); });
    add("postProcess/velarin", [command = commands.velarin] { return runProcess(command); });
    add("postProcess/curl", [command = commands.curl] { return runProcess(command); });
}

void registerXml(const Reply& reply) {
    for (auto [name, run] : {std::pair{"xmlParseAndQuery", &xmlParseAndQuery},
                             std::pair{"xmlQuery", &xmlQuery}, std::pair{"expatOnly", &expatOnly}})
        benchmark::RegisterBenchmark(name, run, reply)->Unit(benchmark::kMillisecond)->UseRealTime();
}

std::string jsonArray(const std::vector<std::string>& words) {
    std::string json = "[";
    for (const auto& word : words) {
        json += json.size() > 1 ? ", \"" : "\"";
        for (char c : word)
            json += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
        json += '"';
    }
    return json + "]";
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "net_benchmark: %s\n", message.c_str());
    std::exit(1);
}

/// Writes the photo for the posting processes to read.
std::string writePhoto(const std::string& folder, const kit::Bytes& photo) {
    std::string path = folder + "/photo.jpg";
    if (!kit::writeFileAtomically(path, photo))
        fail("cannot write " + path);
    return path;
}

/// Lets another program time the two posting processes against this server, each in a process of its
/// own: the peak memory of a child spawned from this big process would start at this process's.
int serve(const std::string& folder) {
    std::string photoPath = writePhoto(folder, makePhoto());
    UploadServer server;
    if (!server.isListening())
        fail("cannot listen on 127.0.0.1");
    PostCommands commands = postCommands(server.url(), photoPath);
    std::printf("{\"velarin\": %s, \"curl\": %s}\n", jsonArray(commands.velarin).c_str(),
                jsonArray(commands.curl).c_str());
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    std::printf("%d\n", server.wholeForms());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--post-once") {
        auto photo = kit::readFile(argv[3]);
        return photo && postWithCurlPost(argv[2], photo.value()) ? 0 : 1;
    }
    // libcurl's set-up is not thread-safe: done here, before the server's threads and the transfers'.
    curl_global_init(CURL_GLOBAL_ALL);
    if (argc == 3 && std::string(argv[1]) == "--serve")
        return serve(argv[2]);

    Reply reply = makeReply();
    if (!answersAreRight(ask(*vlXMLNode::nodeWithData(std::string_view(reply.text))), reply))
        fail("the tree answers the paths wrongly");
    registerXml(reply);

    UploadServer server;
    if (!server.isListening())
        fail("cannot listen on 127.0.0.1");
    char folder[] = "/tmp/velarin-bench-XXXXXX";
    if (!::mkdtemp(folder))
        fail("cannot make a scratch folder");
    kit::Bytes photo = makePhoto();
    registerPosts(server, photo, postCommands(server.url(), writePhoto(folder, photo)));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchmark::ClearRegisteredBenchmarks();
    (void)kit::removeTree(folder);
    return 0;
}
