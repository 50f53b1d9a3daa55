// Marks the place a citation points to in a shown text and scrolls it to
// the middle of the view. Offsets count code points, as the backend's do.

const codePoints = (text: string): number => Array.from(text).length;

/** The UTF-16 index of a code-point offset in a text. */
function utf16Index(text: string, points: number): number {
  let index = 0;
  let seen = 0;
  for (const ch of text) {
    if (seen >= points) break;
    index += ch.length;
    seen += 1;
  }
  return index;
}

/**
 * Walks the container's child nodes to the first one in which `start`
 * falls. A text node is split so that the cited piece (at least one
 * character, at most to the node's end) stands in a span of its own; that
 * span, or the element node found, gets the class "pv-cite". Only this one
 * node is marked. Returns the marked node, or null when none was found.
 */
export function markCitation(container: HTMLElement, start: number, end: number): HTMLElement | null {
  let offset = 0;
  for (const node of Array.from(container.childNodes)) {
    const length = codePoints(node.textContent ?? '');
    if (start < offset + length) {
      let marked: HTMLElement | null = null;
      if (node.nodeType === Node.TEXT_NODE) {
        const textNode = node as Text;
        const text = textNode.data;
        const rest = textNode.splitText(utf16Index(text, start - offset));
        const restText = rest.data;
        const take = Math.min(Math.max(1, end - start), codePoints(restText));
        rest.splitText(utf16Index(restText, take));
        const span = document.createElement('span');
        rest.replaceWith(span);
        span.append(rest);
        marked = span;
      } else if (node instanceof HTMLElement) {
        marked = node;
      }
      if (!marked) return null;
      marked.classList.add('pv-cite');
      marked.scrollIntoView?.({ block: 'center' });
      return marked;
    }
    offset += length;
  }
  return null;
}
