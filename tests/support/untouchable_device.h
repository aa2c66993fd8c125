#pragma once
// A device that fails the test on every use: attached while something is rendered, it shows
// that the rendering needs no device.
#include <gtest/gtest.h>

#include "platform/device.h"

namespace zel {

class UntouchableDevice final : public Device {
  public:
    void present(const TextScreen&) override { ADD_FAILURE() << "the text screen was shown"; }
    void presentThrottled(const TextScreen&) override {
        ADD_FAILURE() << "the text screen was shown";
    }
    void presentPicture(const Picture&) override { ADD_FAILURE() << "a picture was shown"; }
    bool canShowPictures() const override {
        ADD_FAILURE() << "the device was asked for pictures";
        return true;
    }
    Key waitKey(const TextScreen&) override {
        ADD_FAILURE() << "a key was waited for";
        return ordinaryKey(kEnter);
    }
    bool keyWaiting() override {
        ADD_FAILURE() << "a key was polled";
        return false;
    }
    void pause(const TextScreen&, int) override { ADD_FAILURE() << "the device paused"; }
    void tone(const TextScreen&, int, int) override { ADD_FAILURE() << "a tone sounded"; }
};

}  // namespace zel
