#pragma once
// The analytics service: progression events and advert events.

#include <string>
#include <utility>
#include <vector>

namespace tallowby {

struct AnalyticsEvent {
    enum class Kind { progression, ad } kind = Kind::progression;
    // progression: status ("start", "complete", "fail") and name
    std::string status, name;
    // ad: action, ad type, SDK name and placement
    std::string action, ad_type, sdk, placement;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void initialize() = 0;
    virtual void progression(const std::string& status, const std::string& name) = 0;
    virtual void ad_event(const std::string& action, const std::string& ad_type, const std::string& sdk,
                          const std::string& placement) = 0;
};

// Keeps every event in order.
class RecordingAnalytics : public Analytics {
public:
    void initialize() override { ++initialize_calls; }
    void progression(const std::string& status, const std::string& name) override {
        events.push_back({AnalyticsEvent::Kind::progression, status, name, {}, {}, {}, {}});
    }
    void ad_event(const std::string& action, const std::string& ad_type, const std::string& sdk,
                  const std::string& placement) override {
        events.push_back({AnalyticsEvent::Kind::ad, {}, {}, action, ad_type, sdk, placement});
    }
    std::vector<AnalyticsEvent> take() { return std::exchange(events, {}); }

    int initialize_calls = 0;
    std::vector<AnalyticsEvent> events;
};

}  // namespace tallowby
