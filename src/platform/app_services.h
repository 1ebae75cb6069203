#pragma once
// What the app asks of the device: opening a web address and a frame rate.

#include <string>
#include <vector>

namespace tallowby {

class AppServices {
public:
    virtual ~AppServices() = default;
    virtual void open_url(const std::string& url) = 0;
    virtual void set_target_frame_rate(int fps) = 0;
};

class RecordingAppServices : public AppServices {
public:
    void open_url(const std::string& url) override { opened.push_back(url); }
    void set_target_frame_rate(int fps) override { target_frame_rate = fps; }
    std::vector<std::string> opened;
    int target_frame_rate = 0;
};

}  // namespace tallowby
