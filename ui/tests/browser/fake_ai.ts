// A fake AI provider on 127.0.0.1 that speaks the Anthropic Messages wire
// format, for the browser suites: the backend (in test mode) sends its
// "claude" requests here. Every request is recorded with its system prompt
// and messages; the answer text comes from a responder function.
import http from 'node:http';
import type { AddressInfo } from 'node:net';

export interface AiRequest {
  system: string;
  messages: { role: string; content: string }[];
  body: string;
}

export type Responder = (request: AiRequest) => string;

export interface FakeAi {
  /** The base URL the backend's client is given. */
  url: string;
  requests: AiRequest[];
  respond: (responder: Responder) => void;
  close: () => Promise<void>;
}

/** Echoes the last user message: the pseudonymised text comes back as the answer. */
export const echoDraft: Responder = (r) => `Entwurf: ${r.messages[r.messages.length - 1]?.content ?? ''}`;

export async function startFakeAi(responder: Responder = echoDraft): Promise<FakeAi> {
  let answer = responder;
  const requests: AiRequest[] = [];
  const server = http.createServer((req, res) => {
    let body = '';
    req.on('data', (chunk) => (body += chunk));
    req.on('end', () => {
      const parsed = JSON.parse(body || '{}');
      const content = (c: unknown) =>
        typeof c === 'string' ? c : Array.isArray(c) ? c.map((p: { text?: string }) => p.text ?? '').join('') : '';
      const request: AiRequest = {
        system: typeof parsed.system === 'string' ? parsed.system : content(parsed.system),
        messages: (parsed.messages ?? []).map((m: { role: string; content: unknown }) => ({
          role: m.role,
          content: content(m.content),
        })),
        body,
      };
      requests.push(request);
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(
        JSON.stringify({
          content: [{ type: 'text', text: answer(request) }],
          usage: { input_tokens: 10, output_tokens: 5 },
        }),
      );
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    requests,
    respond: (next) => {
      answer = next;
    },
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}
