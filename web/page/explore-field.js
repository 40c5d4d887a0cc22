// The explorer's field: an ordinary text input, so that a phone's own
// keyboard and a screen reader work as everywhere. Enter or Run hands the
// statement over; ArrowUp and ArrowDown recall the statements entered
// before, as a shell does; each example button fills the field with one
// form of statement, ready to edit or run.

// form: the form around the field and Run; examples: the buttons, each
// holding its statement as its text; onStatement(text) hears each one.
export function offerField(form, field, examples, onStatement) {
  const entered = [];
  // Where ArrowUp has got to: entered.length while nothing is recalled.
  let recalled = 0;
  // What was being typed before the first ArrowUp, given back at the bottom.
  let typing = '';

  form.addEventListener('submit', function (event) {
    event.preventDefault();
    const text = field.value;
    if (text.trim() === '') {
      return;
    }
    if (entered[entered.length - 1] !== text) {
      entered.push(text);
    }
    recalled = entered.length;
    onStatement(text);
  });

  field.addEventListener('keydown', function (event) {
    if (event.key !== 'ArrowUp' && event.key !== 'ArrowDown') {
      return;
    }
    event.preventDefault();
    if (recalled === entered.length) {
      typing = field.value;
    }
    recalled = event.key === 'ArrowUp' ? Math.max(0, recalled - 1)
                                       : Math.min(entered.length, recalled + 1);
    field.value = recalled < entered.length ? entered[recalled] : typing;
    field.setSelectionRange(field.value.length, field.value.length);
  });

  for (const button of examples) {
    button.addEventListener('click', function () {
      field.value = button.textContent;
      recalled = entered.length;
      // The examples fold away again, and Enter runs the one chosen.
      button.closest('details')?.removeAttribute('open');
      field.focus();
    });
  }

  // The field keeps what was run only when the program refused it, so that
  // it can be corrected.
  return {
    answered(text, refused) {
      if (!refused && field.value === text) {
        field.value = '';
      }
    },
  };
}
