#pragma once

class ZukPortContext;

// The step every open runs once the transport opened and the context was
// registered: hooks the receive dispatcher and the written-event forwarder
// into the transport and attaches the command holders. True lets the open
// succeed.
bool PostOpenHandshake(ZukPortContext* context);
