// SPDX-License-Identifier: GPL-3.0-or-later
// A session manager for tests, speaking the X session management protocol
// (XSMP, through libSM and libICE) as a desktop's does: it takes one client,
// and at a logout asks it to save itself for shutdown, waits for its answer
// and then tells it to die. Driven from the test's thread by Pump().
#pragma once

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace rivek::testing {

class TestSessionManager {
public:
    // What the client has done so far.
    bool registered = false;
    int saveYourselfDone = 0;  // answers to SaveYourself
    bool lastSaveSucceeded = false;
    bool connectionClosed = false;

    TestSessionManager() {
        Current() = this;
        // libICE's default handlers end the process at a broken connection.
        IceSetIOErrorHandler([](IceConn) {});
        IceSetErrorHandler([](IceConn, Bool, int, unsigned long, int, int, IcePointer) {});
        SmsSetErrorHandler([](SmsConn, Bool, int, unsigned long, int, int, SmPointer) {});
        static const bool initialized = SmsInitialize("rivek-test", "1", &NewClient, nullptr, &AnyHost, 0, nullptr) != 0;
        char error[256] = "";
        if (!initialized || IceListenForConnections(&listenCount_, &listenObjs_, sizeof error, error) == 0) {
            error_ = std::string("cannot listen: ") + error;
            return;
        }
        for (int i = 0; i < listenCount_; ++i) IceSetHostBasedAuthProc(listenObjs_[i], &AnyHost);
        char* ids = IceComposeNetworkIdList(listenCount_, listenObjs_);
        networkIds_ = ids ? ids : "";
        std::free(ids);
    }
    ~TestSessionManager() {
        if (ice_) IceCloseConnection(ice_);
        if (listenObjs_) IceFreeListenObjs(listenCount_, listenObjs_);
        Current() = nullptr;
    }
    TestSessionManager(const TestSessionManager&) = delete;
    TestSessionManager& operator=(const TestSessionManager&) = delete;

    // Empty when listening; else why not.
    const std::string& Error() const { return error_; }
    // The value of SESSION_MANAGER for the client.
    const std::string& NetworkIds() const { return networkIds_; }

    // Handles the client's messages until `done` holds or `timeout` ends.
    bool Pump(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::vector<pollfd> fds;
            for (int i = 0; i < listenCount_; ++i) fds.push_back({IceGetListenConnectionNumber(listenObjs_[i]), POLLIN, 0});
            if (ice_) fds.push_back({IceConnectionNumber(ice_), POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
            for (int i = 0; i < listenCount_; ++i) {
                if ((fds[static_cast<std::size_t>(i)].revents & POLLIN) && !ice_) Accept(listenObjs_[i]);
            }
            if (ice_ && (fds.back().revents & (POLLIN | POLLHUP | POLLERR)) &&
                IceProcessMessages(ice_, nullptr, nullptr) != IceProcessMessagesSuccess) {
                IceCloseConnection(ice_);
                ice_ = nullptr;
                sms_ = nullptr;
                connectionClosed = true;
            }
        }
        return true;
    }

    // A logout: the client is to save itself for a shutdown, and may
    // interact with the user.
    void RequestLogout() { SmsSaveYourself(sms_, SmSaveBoth, True, SmInteractStyleAny, False); }
    void Die() { SmsDie(sms_); }

private:
    static TestSessionManager*& Current() {
        static TestSessionManager* current = nullptr;
        return current;
    }
    static Bool AnyHost(char*) { return True; }

    void Accept(IceListenObj listenObj) {
        IceAcceptStatus status;
        ice_ = IceAcceptConnection(listenObj, &status);
        if (!ice_) return;
        // The connection's own setup comes first.
        while (IceConnectionStatus(ice_) == IceConnectPending) {
            if (IceProcessMessages(ice_, nullptr, nullptr) != IceProcessMessagesSuccess) break;
        }
        if (IceConnectionStatus(ice_) != IceConnectAccepted) {
            IceCloseConnection(ice_);
            ice_ = nullptr;
        }
    }

    static Status NewClient(SmsConn sms, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
        TestSessionManager* self = Current();
        self->sms_ = sms;
        *callbacks = {};
        callbacks->register_client.callback = [](SmsConn conn, SmPointer, char*) -> Status {
            char* id = SmsGenerateClientID(conn);
            const Status replied = SmsRegisterClientReply(conn, id ? id : const_cast<char*>("rivek-test-client"));
            std::free(id);
            Current()->registered = true;
            return replied;
        };
        callbacks->interact_request.callback = [](SmsConn conn, SmPointer, int) { SmsInteract(conn); };
        callbacks->interact_done.callback = [](SmsConn, SmPointer, Bool) {};
        callbacks->save_yourself_request.callback = [](SmsConn, SmPointer, int, Bool, int, Bool, Bool) {};
        callbacks->save_yourself_phase2_request.callback = [](SmsConn conn, SmPointer) {
            SmsSaveYourselfPhase2(conn);
        };
        callbacks->save_yourself_done.callback = [](SmsConn, SmPointer, Bool success) {
            ++Current()->saveYourselfDone;
            Current()->lastSaveSucceeded = success != 0;
        };
        callbacks->close_connection.callback = [](SmsConn, SmPointer, int count, char** reasons) {
            SmFreeReasons(count, reasons);
            Current()->connectionClosed = true;
        };
        callbacks->set_properties.callback = [](SmsConn, SmPointer, int count, SmProp** props) {
            for (int i = 0; i < count; ++i) SmFreeProperty(props[i]);
            std::free(props);
        };
        callbacks->delete_properties.callback = [](SmsConn, SmPointer, int count, char** names) {
            for (int i = 0; i < count; ++i) std::free(names[i]);
            std::free(names);
        };
        callbacks->get_properties.callback = [](SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); };
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
                SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
                SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
                SmsGetPropertiesProcMask;
        return 1;
    }

    std::string error_;
    std::string networkIds_;
    int listenCount_ = 0;
    IceListenObj* listenObjs_ = nullptr;
    IceConn ice_ = nullptr;
    SmsConn sms_ = nullptr;
};

}  // namespace rivek::testing
