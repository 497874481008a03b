// The companion app's side for the agent's tests, with node's ws: connects,
// sends one text message and reports, one "key=value" per line, the
// handshake's accept text and protocol and how the connection ended.
const WebSocket = require('ws');

const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : undefined;
};
const port = option('--port');
const message = option('--message');
const protocol = option('--subprotocol');

const ws = new WebSocket(`ws://127.0.0.1:${port}`, protocol ? [protocol] : [], {
  handshakeTimeout: 10000,
});
ws.on('upgrade', (response) => {
  console.log(`accept=${response.headers['sec-websocket-accept']}`);
  console.log(`protocol=${response.headers['sec-websocket-protocol'] || ''}`);
});
ws.on('open', () => {
  if (message !== undefined) ws.send(message);
});
ws.on('message', (data) => console.log(`frame=${data}`));
ws.on('error', (e) => console.log(`error=${e.message}`));
ws.on('close', (code) => console.log(`closed=${code}`));
