#include "headless/graph_picture.h"

#include <memory>
#include <optional>

#include "headless/design_options.h"
#include "platform/console.h"
#include "views/response_graph.h"
#include "views/title_screen.h"

namespace zel {
namespace {

// Stands in for the screen while the graph draws: it takes the picture shown when the graph
// waits for Enter, and answers every wait with Enter.
class GraphCamera final : public Device {
  public:
    void present(const TextScreen&) override { pictureShown_ = false; }
    void presentThrottled(const TextScreen&) override {}
    void presentPicture(const Picture& picture) override {
        shown_ = picture;
        pictureShown_ = true;
    }
    bool canShowPictures() const override { return true; }
    Key waitKey(const TextScreen&) override {
        if (pictureShown_ && !taken) {
            taken = shown_;
        }
        return ordinaryKey(kEnter);
    }
    bool keyWaiting() override { return false; }
    void pause(const TextScreen&, int) override {}
    void tone(const TextScreen&, int, int) override {}

    std::optional<Picture> taken;

  private:
    Picture shown_;
    bool pictureShown_ = false;
};

// The camera stands in for the device for the drawing only, whatever way it ends.
class AttachedFor {
  public:
    explicit AttachedFor(Device& standIn) : previous_(device()) { attachDevice(standIn); }
    AttachedFor(const AttachedFor&) = delete;
    AttachedFor& operator=(const AttachedFor&) = delete;
    ~AttachedFor() { attachDevice(previous_); }

  private:
    Device& previous_;
};

}  // namespace

Picture responseGraphPicture(const HeadlessDesign& design) {
    // The four fonts are the program's as at its start: checked whole before anything is drawn.
    loadFontFiles();
    // The graph keeps its history in the record: a copy as it stands after the first analysis.
    auto s = std::make_unique<DesignState>(design.state);
    s->designCount = 1;
    s->graphPending = 1;
    GraphCamera camera;
    {
        const AttachedFor attached(camera);
        showResponseGraph(*s);
    }
    if (!camera.taken) {
        throw UsageError{
            "--graph: график не строится для этого --sweep: нужно мин. < 10 МГц и "
            "(макс. + мин.)/u < 101, u - наибольшая степень 10 не выше мин. (1 ниже 10 Гц)"};
    }
    return *camera.taken;
}

}  // namespace zel
