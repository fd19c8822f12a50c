// Background loads that go wrong say why: a completion callback that throws is logged with the
// load's key and keeps no other callback from running, and a template loaded in the background
// fails with the content errors of its files, or because the file is not a template.

#include "engine/assets/template_loading.h"
#include "engine/core/async_load.h"
#include "tests/engine/assets/content_test_types.h"
#include "tests/support/log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;

TEST_F(TempContentTest, ACallbackThatThrowsIsLoggedAndTheOthersStillRun) {
    LogCapture log;
    LoadHandle<int> load = world.Loader().Load("cars/coupe", [] { return 7; });
    std::vector<int> seen;
    load.OnCompleted([](const LoadHandle<int>&) { throw std::runtime_error("gauge missing"); });
    load.OnCompleted([](const LoadHandle<int>&) { throw 5; });
    load.OnCompleted([&](const LoadHandle<int>& done) { seen.push_back(done.Result()); });
    load.Wait();
    EXPECT_THAT(seen, ElementsAre(7));
    EXPECT_TRUE(log.Contains("A completion callback of load 'cars/coupe' threw: gauge missing"));
    EXPECT_TRUE(log.Contains(
        "A completion callback of load 'cars/coupe' threw an exception that is not a std::exception"));
}

struct FailedTemplate {
    const char* file;
    std::string error;
};

TEST_F(TempContentTest, ATemplateLoadedInTheBackgroundFailsWithWhatIsWrong) {
    folder.Write("car.json", R"({"template": {"name": 7}})");
    folder.Write("tuning.json", R"({"asset": "ContentTest.Tuning"})");
    const std::vector<FailedTemplate> cases = {
        {"car.json", "car.json: /template/name: expected a string, found the number 7"},
        {"tuning.json", "tuning.json: expected a template file"},
    };
    for (const FailedTemplate& failed : cases) {
        SCOPED_TRACE(failed.file);
        LoadHandle<const Template*> load = LoadTemplateAsync(world, failed.file);
        load.Wait();
        EXPECT_FALSE(load.Succeeded());
        EXPECT_EQ(load.Error(), failed.error);
    }
}

} // namespace
} // namespace rl::test
