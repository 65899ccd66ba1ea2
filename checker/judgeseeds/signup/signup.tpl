<COMPONENT CLASS="TSignupForm" USES="SysUtils" PROPERTIES="Email:string;Errors:Integer">
<TYPE>TField = (fdName, fdEmail, fdNote);
  TFields = set of TField;
const
  Required: TFields = [fdName, fdEmail];</TYPE>
<CONST>Hint = 'We''ll never share it';</CONST>
<EVENT NAME="OnValidate" PARAMETERS="Field: TField; const Value: string" RETURN="Boolean"/>
<METHOD NAME="OnCreate"><% Email := 'lee.example.org'; %></METHOD>
<METHOD NAME="Input" PARAMS="const Title, Kind, Value: string"><label><% Outputstream.write(Title); %> <input type="<% Outputstream.write(Kind); %>" name="<% Outputstream.write(LowerCase(Title)); %>" value="<% Outputstream.write(Value); %>"/></label></METHOD>
<form method="post" action="/signup">
<% Input('Name', 'text', 'Lee'); Input('Email', 'email', Email); %>
<textarea name="note" rows="2">Tell us about yourself</textarea>
<% if (fdEmail in Required) and Assigned(fOnValidate) and not fOnValidate(fdEmail, Email) then begin
  Errors := Errors + 1; %><p class="error">Please check your e-mail address.</p><%
end; %>
<p class="hint"><% Outputstream.write(Hint); %></p>
<button type="submit">Sign up</button>
</form>
</COMPONENT>
