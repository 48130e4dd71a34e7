/*
 * Gives every listener notification an empty body, so that a host class overrides just the ones it
 * wants and the engine can call any of them on any listener.
 */
#include "ICallStreamListener.h"

namespace Calvoro {

// As the first virtual function that is not inline, the destructor ties the class's vtable to this
// source file under the usual GCC and Clang ABI.
ICallStreamListener::~ICallStreamListener() = default;

void ICallStreamListener::OnStartCallResult(int, const char *, int, int, int, int, long) { }
void ICallStreamListener::OnStopCallResult(int, const char *, long) { }
void ICallStreamListener::OnInviteCallResult(int, const char *, int, long) { }
void ICallStreamListener::OnCeaseCallResult(int, const char *, int, long) { }
void ICallStreamListener::OnDemandCallResult(int, const char *, int, long) { }
// The Reserved functions hold vtable slots. Removing or reordering one would shift the slots after
// it, and a host built against the earlier header would then receive the wrong notification.
void ICallStreamListener::Reserved6() { }
void ICallStreamListener::OnCallInvite(vbl::DRef<InviteCallInfo>) { }
void ICallStreamListener::OnTalkGranted(const char *, const char *) { }
void ICallStreamListener::OnTalkCeased(const char *, const char *) { }
void ICallStreamListener::OnTalkInterrupted(const char *, const char *) { }
void ICallStreamListener::OnCallBye(const char *, const char *) { }
void ICallStreamListener::OnStartVtCallResult(int, const char *, int, int, int, int, int, long) { }
void ICallStreamListener::OnStopVtCallResult(int, const char *, long) { }
void ICallStreamListener::OnInviteVtCallResult(int, const char *, int, int, long) { }
void ICallStreamListener::Reserved15() { }
void ICallStreamListener::Reserved16() { }
void ICallStreamListener::Reserved17() { }
void ICallStreamListener::OnVtCallInvite(vbl::DRef<InviteVtCallInfo>) { }
void ICallStreamListener::Reserved19() { }
void ICallStreamListener::Reserved20() { }
void ICallStreamListener::Reserved21() { }
void ICallStreamListener::Reserved22() { }
void ICallStreamListener::OnVtCallRing(int, int, int) { }
void ICallStreamListener::OnVtCallBusy() { }
void ICallStreamListener::OnPublishStarted(int, const char *) { }
void ICallStreamListener::OnExpressNotice(int, const char *) { }
void ICallStreamListener::OnVtCallCancelled(int, int, const char *) { }
void ICallStreamListener::OnPublishStopped(int, const char *) { }
void ICallStreamListener::OnPublishProgress(const char *, int, vbl::Json::Value) { }

} // namespace Calvoro
