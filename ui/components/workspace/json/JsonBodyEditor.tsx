import { useEffect, useRef, useState } from "react";
import { isValidJson } from "../response/flatJson";
import { JsonCodeEditor } from "./JsonCodeEditor";
import { pauseFor } from "../../../services/workspace/writePause";

/** Above this size the validity check waits for a pause in typing. */
const DEFER_CHECK_ABOVE = 200_000;
const CHECK_DELAY_MS = 300;

export interface JsonBodyEditorProps {
  value: string;
  onChange: (text: string) => void;
}

export function JsonBodyEditor({ value, onChange }: JsonBodyEditorProps) {
  // The text it opens with is not checked.
  const [valid, setValid] = useState(true);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => () => clearTimeout(timer.current), []);

  const handleChange = (text: string) => {
    onChange(text);
    clearTimeout(timer.current);
    if (text.length > DEFER_CHECK_ABOVE) {
      timer.current = setTimeout(
        () => setValid(isValidJson(text)),
        pauseFor(text.length, CHECK_DELAY_MS),
      );
    } else {
      setValid(isValidJson(text));
    }
  };

  return <JsonCodeEditor value={value} onChange={handleChange} isValidJson={valid} />;
}
