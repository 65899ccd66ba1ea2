{ The sign-up form with a validator that wants an "@" in the e-mail address. }
program page;

uses
  QVRBase, QVR_WCsignup;

type
  TValidator = class
    function Check(Field: TField; const Value: string): Boolean;
  end;

function TValidator.Check(Field: TField; const Value: string): Boolean;
begin
  Result := (Field <> fdEmail) or (Pos('@', Value) > 0);
end;

var
  Validator: TValidator;
  Form: TSignupForm;

begin
  Validator := TValidator.Create;
  Form := TSignupForm.Create(nil);
  try
    Form.OnValidate := Validator.Check;
    Form.Start;
    Form.Execute;
    Form.Stop;
  finally
    Form.Free;
    Validator.Free;
  end;
  WriteLn(Outputstream.Page);
end.
